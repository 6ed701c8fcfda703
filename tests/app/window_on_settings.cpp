// SPDX-License-Identifier: GPL-3.0-or-later

// One window of the program, started as the program starts it (StartProgram,
// on the simulated bus, its state read from the settings file and kept by
// its StateKeeper), which a test drives from standard input, one command a
// line, answering "ok" once the window is up and after each command:
//
//     store <memory> <kHz> <name>   a station into a memory, as the Stations
//                                   menu stores one: the record and its button
//     slider <VCO kHz>              the tuning slider moved
//     quit                          the window closed: its state saved on the
//                                   way out, as at "OFF"
//
// tst_twowindows starts two of these on one settings file.
#include "app/Application.h"
#include "app/Form1.h"
#include "app/Startup.h"
#include "stations/StationTable.h"

#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

#include <cstdio>
#include <iostream>
#include <string>

namespace {

void answer(const char *text) {
    std::printf("%s\n", text);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv) {
    Application app(argc, argv);
    int exitStatus = 1;
    std::unique_ptr<Program> program =
        StartProgram({QStringLiteral("plltuner"), QStringLiteral("--simulate")}, &exitStatus);
    if (!program) {
        return exitStatus;
    }
    QCoreApplication::processEvents();
    answer("ok");
    std::string line;
    while (std::getline(std::cin, line)) {
        const QStringList words = QString::fromStdString(line).split(u' ');
        const QString command = words.value(0);
        if (command == QLatin1String("store") && words.size() >= 4) {
            const int memory = words.at(1).toInt();
            const int kHz = words.at(2).toInt();
            const QString name = words.mid(3).join(u' ');
            StationTable[memory] = {name, kHz};
            program->form->memoryButton(memory)->setText(QString::number(kHz));
            program->form->memoryButton(memory)->setToolTip(name);
        } else if (command == QLatin1String("slider") && words.size() == 2) {
            program->form->ScrollBar1->setValue(words.at(1).toInt());
        } else if (command == QLatin1String("quit")) {
            program.reset();
            answer("ok");
            return 0;
        } else {
            answer("unknown command");
            continue;
        }
        QCoreApplication::processEvents();
        answer("ok");
    }
    return 0;
}
