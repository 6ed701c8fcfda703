// SPDX-License-Identifier: GPL-3.0-or-later

// The channel list buttons on the real clock: a load and a show of a 64-line
// list each wait 50 ms before every line, so 3.2 s is the floor; what they
// take beyond it is the program's own cost. Then the parser alone.
#include "app/Application.h"
#include "app/Form1.h"
#include "bus/Port.h"
#include "bus/SimulatedBus.h"
#include "link/Bus.h"
#include "stations/ChannelListFile.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <memory>

// Builds a list file in a scratch home, then times three button handlers by calling them directly,
// one after another on the same form. Each time is read as soon as the handler returns, so only
// work done inside the call is counted.
int main(int argc, char **argv) {
    // Qt reads this variable while the application object is constructed, so it must be set first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    Application app(argc, argv);
    Bus bus(std::make_unique<SimulatedBus>(), std::make_unique<RealClock>());

    QByteArray list;
    for (int i = 1; i <= MemoryChannelCount; ++i) {
        // The first line ends in 539 and the 64th in 1106, so no two lines are alike.
        list += "Station number " + QByteArray::number(i) + " on medium wave," +
                QByteArray::number(530 + 9 * i) + "\r\n";
    }
    QFile file(FixedChannelListPath());
    if (!file.open(QIODevice::WriteOnly) || file.write(list) != list.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
        return 1;
    }
    // QFile buffers its writes; closing flushes them, so the form finds the complete list on disk.
    file.close();

    TForm1 form(bus);
    form.Timer1->stop();
    form.CheckBox1->setChecked(true);
    const double floorMs = MemoryChannelCount * 50.0;

    std::printf("%-32s %10s %10s %10s\n", "operation (64 lines)", "nominal", "actual", "extra");
    QElapsedTimer t;
    t.start();
    form.Button50Click();
    double ms = double(t.nsecsElapsed()) / 1e6;
    std::printf("%-32s %8.1fms %8.1fms %8.2fms\n", "LoadAndStore", floorMs, ms, ms - floorMs);
    t.restart();
    form.Button34Click();
    ms = double(t.nsecsElapsed()) / 1e6;
    std::printf("%-32s %8.1fms %8.1fms %8.2fms\n", "ReadAndShow", floorMs, ms, ms - floorMs);
    t.restart();
    form.Button44Click();
    ms = double(t.nsecsElapsed()) / 1e6;
    // With a nominal time of zero, the whole duration counts as extra.
    std::printf("%-32s %8.1fms %8.1fms %8.2fms\n", "StoreAllTo (SaveFileSafely)", 0.0, ms, ms);

    const int rounds = 2000;
    t.restart();
    // Summing and printing the results keeps the compiler from dropping the parse. If every line
    // yields its number, one list adds 52640 and 2000 rounds give 105280000.
    qint64 sum = 0;
    for (int r = 0; r < rounds; ++r) {
        for (const QByteArray &line : SplitListBytes(list)) {
            sum += ParseChannelLine(DecodeListText(line, DetectListEncoding(line))).FrequencyKHz;
        }
    }
    const double usPerList = double(t.nsecsElapsed()) / 1e3 / rounds;
    std::printf("parse of 64 lines: %.1f us (checksum %lld)\n", usPerList,
                static_cast<long long>(sum));
    return 0;
}
