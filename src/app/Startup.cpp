#include "app/Startup.h"

#include "app/Application.h"
#include "app/Form1.h"
#include "synth/Port.h"
#include "synth/SimulatedBus.h"

#include <QCommandLineParser>

int RunProgram(int argc, char **argv) {
    Application app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("plltuner"));
    QApplication::setApplicationDisplayName(QStringLiteral("PLL Tuner"));
    QApplication::setApplicationVersion(QStringLiteral(PLLTUNER_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Tunes a receiver through its SAA1057 or LM7001 PLL over a serial port."));
    parser.addHelpOption();
    parser.addVersionOption();
    QCommandLineOption simulate(QStringLiteral("simulate"),
                                QStringLiteral("Drive a simulated bus instead of a serial port."));
    parser.addOption(simulate);
    parser.process(app);

    if (parser.isSet(simulate)) {
        InstallBus(std::make_unique<SimulatedBus>(), std::make_unique<RealClock>());
    }

    TForm1 form;
    form.showMaximized();
    return QApplication::exec();
}
