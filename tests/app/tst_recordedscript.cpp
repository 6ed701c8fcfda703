// SPDX-License-Identifier: GPL-3.0-or-later

// A fixed script of user actions on the real window over the simulated bus,
// its frames played by the frame player as in the program:
// every step button, the keypad, ten memory buttons, every selector with Go,
// the hidden binary buttons and the line buttons, each clicked through its
// button as a user would. What went over the bus for each action, what the
// chips decoded from it, what the displays then showed, and pictures of the
// panel and the menu bar at start and after a step must stay exactly as
// recorded in tests/data/script/: a change of the program's structure must
// not change its behaviour.
//
// PLLTUNER_RECORD_SCRIPT=1 writes the recording anew, for a change of
// behaviour that is meant.
#include "app/Form1.h"
#include "app/widgets/AnalogClock.h"
#include "app/widgets/LEDButton.h"
#include "app/widgets/LEDDisplay.h"
#include "app/widgets/LEDMeter.h"
#include "bus/FramePlayer.h"
#include "chips/ChipDecoders.h"
#include "stations/StationTable.h"
#include "support/BusFixture.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

namespace {

const QString ScriptDir = QStringLiteral(PLLTUNER_TEST_DATA "/script");

bool recording() {
    return qEnvironmentVariableIntValue("PLLTUNER_RECORD_SCRIPT") == 1;
}

} // namespace

class TestRecordedScript : public QObject {
    Q_OBJECT

    std::unique_ptr<BusFixture> m_bus;
    std::unique_ptr<TForm1> m_form;
    QStringList m_log;

    void tick() {
        m_form->Timer1Timer();
        m_form->Timer1Timer();
    }

    // Runs one action, then two refresh ticks, and logs what it did.
    void act(const QString &name, const std::function<void()> &action) {
        m_bus->recorder.clear();
        action();
        if (!m_bus->bus.player().waitForIdle(60000)) {
            QFAIL(qPrintable(QStringLiteral("the frames of \"%1\" did not end").arg(name)));
        }
        tick();
        TForm1 &f = *m_form;
        m_log << QStringLiteral("== ") + name;
        const std::vector<LineSample> samples = LineSamplesFromEvents(m_bus->recorder.events());
        m_log << DecodeSaa1057(samples).describe();
        m_log << DecodeLm7001(samples).describe();
        m_log << QStringLiteral("display: Edit2 %1 | LED %2 | meter %3 | Label9 %4 | Label43 %5 | "
                                "Edit3 %6 | Label1 %7 | Edit16 %8 | Edit10 %9 | Edit11 %10")
                     .arg(f.Edit2->text(), f.LEDDisplay1->text())
                     .arg(f.LEDMeter1->position())
                     .arg(f.Label9->text(), f.Label43->text(), f.Edit3->text(), f.Label1->text(),
                          f.Edit16->text(), f.Edit10->text(), f.Edit11->text());
        m_log << QStringLiteral("bus: ") + m_bus->recorder.compact();
    }

    void compareImage(const QString &name, const QImage &image) {
        const QString path = ScriptDir + QLatin1Char('/') + name + QStringLiteral(".png");
        if (recording()) {
            QVERIFY(image.save(path));
            return;
        }
        const QImage expected(path);
        QVERIFY2(!expected.isNull(), qPrintable(path));
        const QImage actual = image.convertToFormat(expected.format());
        if (actual != expected) {
            const QString failed = QDir::temp().filePath(name + QStringLiteral("-now.png"));
            actual.save(failed);
            QFAIL(qPrintable(
                QStringLiteral("%1 differs from the recording; now: %2").arg(path, failed)));
        }
    }

  private slots:
    void init() {
        m_bus = std::make_unique<BusFixture>();
        StationTable = TStationTable{};
        m_form = std::make_unique<TForm1>(m_bus->bus);
        m_form->Timer1->stop(); // ticks are driven by hand
        // The clock face shows a fixed time.
        const QTime fixed(10, 8, 30);
        m_form->SRClock1->setTimeSource([fixed] { return fixed; });
        m_form->SRClock1->showTime(fixed);
        m_form->resize(1024, 768);
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
        m_log.clear();
    }
    void cleanup() {
        m_form.reset();
        m_bus.reset();
    }

    void script() {
        TForm1 &f = *m_form;
        tick();
        compareImage(QStringLiteral("panel-start"), f.centralWidget()->grab().toImage());
        compareImage(QStringLiteral("menubar"), f.menuBar()->grab().toImage());

        act("+1", [&] { f.Button9->click(); });
        compareImage(QStringLiteral("panel-after-step"), f.centralWidget()->grab().toImage());
        act("-1", [&] { f.Button12->click(); });
        act("+9", [&] { f.Button13->click(); });
        act("-9", [&] { f.Button14->click(); });
        act("slider to 1440", [&] { f.ScrollBar1->setValue(1440); });
        act("Go", [&] { f.C_und_F->click(); });
        act("keypad 1 2 3 4 5 Go", [&] {
            for (QPushButton *key : {f.calc1, f.calc2, f.calc3, f.calc4, f.calc5}) {
                key->click();
            }
            f.calc_GO->click();
        });

        for (int k = 1; k <= 64; ++k) {
            StationTable[k].Name = QStringLiteral("Station %1").arg(k);
            StationTable[k].FrequencyKHz = 500 + 9 * k;
        }
        act("Program Channels", [&] { f.Button75->click(); });
        for (int channel : {1, 2, 3, 8, 20, 50, 51, 57, 63, 64}) {
            act(QStringLiteral("memory %1").arg(channel),
                [&] { f.memoryButton(channel)->click(); });
        }

        // Every selector at every position, each followed by Go, which sends
        // the words the refresh built from it.
        auto everyPosition = [&](QScrollBar *bar, const char *name) {
            for (int v = bar->minimum(); v <= bar->maximum(); ++v) {
                act(QStringLiteral("%1 = %2, Go").arg(QLatin1String(name)).arg(v), [&] {
                    bar->setValue(v);
                    tick();
                    f.C_und_F->click();
                });
            }
            bar->setValue(bar->minimum());
        };
        everyPosition(f.ScrollBar8, "ScrollBar8");
        everyPosition(f.ScrollBar4, "ScrollBar4");
        everyPosition(f.ScrollBar5, "ScrollBar5");
        everyPosition(f.ScrollBar7, "ScrollBar7");
        everyPosition(f.ScrollBar6, "ScrollBar6");
        // Into the ten VCO bits that the LM7001's frame carries: Go refuses
        // a VCO beyond them.
        act("slider to 955", [&] { f.ScrollBar1->setValue(955); });
        act("chip selector to LM7001", [&] { f.ScrollBar10->setValue(2); });
        everyPosition(f.ScrollBar2, "ScrollBar2");
        everyPosition(f.ScrollBar3, "ScrollBar3");
        everyPosition(f.ScrollBar9, "ScrollBar9");
        act("+1 with the LM7001", [&] { f.Button9->click(); });
        act("show_binary", [&] { f.Button77->click(); });
        act("chip selector to SAA1057", [&] { f.ScrollBar10->setValue(1); });

        for (QRadioButton *clock : {f.RadioButton2, f.RadioButton3, f.RadioButton1}) {
            act(QStringLiteral("clock %1, +1").arg(clock->text()), [&] {
                clock->click();
                tick();
                f.Button9->click();
            });
        }
        act("To_BIN, Send_BIN", [&] {
            f.Integer_to_Binaer->click();
            f.Button2->click();
        });
        act("line buttons", [&] {
            for (LEDButton *line : {f.DLEN1, f.DATA1, f.CLB1, f.CLB1, f.DATA1, f.DLEN1}) {
                line->click();
            }
        });

        const QString path = ScriptDir + QStringLiteral("/script.txt");
        QFile file(path);
        if (recording()) {
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write((m_log.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
            return;
        }
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
        const QStringList expected =
            QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(m_log.size(), expected.size());
        for (int i = 0; i < m_log.size(); ++i) {
            QCOMPARE(m_log[i], expected[i]);
        }
    }
};

QTEST_MAIN(TestRecordedScript)
#include "tst_recordedscript.moc"
