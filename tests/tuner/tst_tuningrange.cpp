// SPDX-License-Identifier: GPL-3.0-or-later

// A tuning value that does not fit the selected chip's divider never goes
// out: on every path that tunes (memory buttons, a list loaded through the
// list button, step buttons, keypad, Go) the error box names the value and
// the chip's range, nothing reaches the bus, and the tuner and the slider
// stay as they were. A value that fits goes out as before.
#include "app/Application.h"
#include "app/Form1.h"
#include "chips/ChipDecoders.h"
#include "chips/Lm7001.h"
#include "controls/KeypadEntry.h"
#include "stations/StationTable.h"
#include "support/ChipWords.h"
#include "support/ErrorSinkGuard.h"
#include "support/WindowFixture.h"
#include "tuner/Transmissions.h"
#include "tuner/Tuning.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

constexpr int IfKHz = 455; // the design value of Edit4
constexpr int SliderTop = 30455;

// The error box, with what the chip's range means for the receiver at the
// design's IF of 455 kHz.
QString saaRefusal(int vco) {
    return QStringLiteral("VCO %1 kHz does not fit the SAA1057's divider (512 to 32767 kHz: "
                          "receiver 57 to 32312 kHz at IF 455)")
        .arg(vco);
}

QString lmRefusal(int vco) {
    return QStringLiteral("VCO %1 kHz does not fit the LM7001's divider (0 to 1023 kHz: "
                          "receiver 0 to 568 kHz at IF 455)")
        .arg(vco);
}

// What the bus monitor's decoder says about word A's divider.
QStringList dividerWarnings(const Saa1057Decode &decode) {
    QStringList texts;
    for (const ProtocolViolation &v : decode.violations) {
        if (v.text.contains(QStringLiteral("divider"))) {
            texts << v.text;
        }
    }
    return texts;
}

} // namespace

class TestTuningRange : public QObject, private WindowFixture {
    Q_OBJECT

    std::unique_ptr<ErrorRecorder> m_errors;

    TForm1 &form() { return *m_form; }
    void tick(int n = 1) {
        for (int i = 0; i < n; ++i) {
            m_form->Timer1Timer();
        }
    }
    void click(QAbstractButton *button) { QTest::mouseClick(button, Qt::LeftButton); }

    // The chip as a user picks it: the selector, then two ticks (the boxes
    // follow the selector, the flags follow the boxes).
    void selectChip(const QString &chip) {
        form().ScrollBar10->setValue(chip == QLatin1String("LM7001") ? 2 : 1);
        tick(2);
    }

    // Brings VcoKHz to vco the way a user would: the slider within its
    // range, else a memory button.
    void tuneTo(int vco) {
        if (vco >= 0 && vco <= SliderTop) {
            form().ScrollBar1->setValue(vco);
            tick();
            return;
        }
        StationTable[3] = {QStringLiteral("Start"), vco - TunerState.IfKHz};
        click(form().Button52);
    }

    void type(const QString &digits) {
        const std::array<QPushButton *, 10> keys{
            form().calc0, form().calc1, form().calc2, form().calc3, form().calc4,
            form().calc5, form().calc6, form().calc7, form().calc8, form().calc9};
        for (QChar c : digits) {
            click(keys[std::size_t(c.digitValue())]);
        }
    }

  private slots:
    void init() {
        // The home folder stands for the "C:\\" of the fixed list file.
        QVERIFY(openWindow({.exposed = true, .scratchHome = true}));
        m_errors = std::make_unique<ErrorRecorder>();
    }

    void cleanup() {
        m_errors.reset();
        closeWindow();
    }

    // path: what the user does; start: the VCO before a step; vco: the
    // value the path would send; error: the error box's text, empty where
    // the value fits and goes out.
    void everyPathChecksTheSelectedChip_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("chip");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("vco");
        QTest::addColumn<QString>("error");

        QTest::newRow("memory button, station + IF = 32768")
            << "memory"
            << "SAA1057" << 0 << 32768 << saaRefusal(32768);
        QTest::newRow("memory button, station + IF = 32767")
            << "memory"
            << "SAA1057" << 0 << 32767 << QString();
        QTest::newRow("memory button, 30456 above the slider")
            << "memory"
            << "SAA1057" << 0 << 30456 << QString();
        // The SAA1057 divides by 512 at the least (datasheet).
        QTest::newRow("memory button, station 0: VCO 455, below 512")
            << "memory"
            << "SAA1057" << 0 << 455 << saaRefusal(455);
        QTest::newRow("memory button, VCO 511") << "memory"
                                                << "SAA1057" << 0 << 511 << saaRefusal(511);
        QTest::newRow("memory button, VCO 512") << "memory"
                                                << "SAA1057" << 0 << 512 << QString();
        QTest::newRow("-1 at 512") << "-1"
                                   << "SAA1057" << 512 << 511 << saaRefusal(511);
        QTest::newRow("-1 to 512") << "-1"
                                   << "SAA1057" << 513 << 512 << QString();
        QTest::newRow("keypad, SAA1057 selected, 56 + IF")
            << "keypad"
            << "SAA1057" << 0 << 511 << saaRefusal(511);
        QTest::newRow("keypad, SAA1057 selected, 57 + IF") << "keypad"
                                                           << "SAA1057" << 0 << 512 << QString();
        QTest::newRow("Go, SAA1057, slider at 511") << "Go"
                                                    << "SAA1057" << 511 << 511 << saaRefusal(511);
        QTest::newRow("Go, SAA1057, slider at 512") << "Go"
                                                    << "SAA1057" << 512 << 512 << QString();
        // The LM7001's datasheet names no minimum: its whole field goes out.
        QTest::newRow("memory button, LM7001, VCO 455") << "memory"
                                                        << "LM7001" << 0 << 455 << QString();
        QTest::newRow("memory button before the first tick: the SAA1057's field")
            << "memory"
            << "none" << 0 << 32768
            << QStringLiteral("VCO 32768 kHz does not fit the SAA1057's divider (512 to 32767 "
                              "kHz: receiver 512 to 32767 kHz at IF 0)");
        QTest::newRow("list with FM stations in kHz")
            << "list"
            << "SAA1057" << 0 << 100000 + IfKHz << saaRefusal(100000 + IfKHz);
        QTest::newRow("list with a station that fits")
            << "list"
            << "SAA1057" << 0 << 1500 + IfKHz << QString();
        QTest::newRow("+1 at the top of the field")
            << "+1"
            << "SAA1057" << 32767 << 32768 << saaRefusal(32768);
        QTest::newRow("+1 to the top of the field") << "+1"
                                                    << "SAA1057" << 32766 << 32767 << QString();
        QTest::newRow("+9 (FM: 50) past the top of the field")
            << "+9"
            << "SAA1057" << 32718 << 32768 << saaRefusal(32768);
        QTest::newRow("+9 (FM: 50) to the top of the field")
            << "+9"
            << "SAA1057" << 32717 << 32767 << QString();
        QTest::newRow("-1 at 0") << "-1"
                                 << "SAA1057" << 0 << -1 << saaRefusal(-1);
        QTest::newRow("-1, LM7001, to 0") << "-1"
                                          << "LM7001" << 1 << 0 << QString();
        QTest::newRow("-1, LM7001, at 0") << "-1"
                                          << "LM7001" << 0 << -1 << lmRefusal(-1);
        QTest::newRow("keypad, SAA1057 selected, 32313 + IF")
            << "keypad"
            << "SAA1057" << 0 << 32768 << saaRefusal(32768);
        QTest::newRow("keypad, SAA1057 selected, 32312 + IF")
            << "keypad"
            << "SAA1057" << 0 << 32767 << QString();
        QTest::newRow("Go, SAA1057, slider at its top")
            << "Go"
            << "SAA1057" << SliderTop << SliderTop << QString();
        // The LM7001's frame carries ten VCO bits: 1024 would wrap to 0.
        QTest::newRow("memory button, LM7001, VCO 1024")
            << "memory"
            << "LM7001" << 0 << 1024 << lmRefusal(1024);
        QTest::newRow("memory button, LM7001, VCO 1023") << "memory"
                                                         << "LM7001" << 0 << 1023 << QString();
        QTest::newRow("+1, LM7001, at the top of the field")
            << "+1"
            << "LM7001" << 1023 << 1024 << lmRefusal(1024);
        QTest::newRow("keypad, LM7001, 570 + IF") << "keypad"
                                                  << "LM7001" << 0 << 1025 << lmRefusal(1025);
        QTest::newRow("keypad, LM7001, 568 + IF") << "keypad"
                                                  << "LM7001" << 0 << 1023 << QString();
        QTest::newRow("Go, LM7001, slider at 2000") << "Go"
                                                    << "LM7001" << 2000 << 2000 << lmRefusal(2000);
        QTest::newRow("Go, LM7001, slider at 1000") << "Go"
                                                    << "LM7001" << 1000 << 1000 << QString();
    }

    void everyPathChecksTheSelectedChip() {
        QFETCH(QString, path);
        QFETCH(QString, chip);
        QFETCH(int, start);
        QFETCH(int, vco);
        QFETCH(QString, error);

        if (chip != QLatin1String("none")) {
            tick(2); // the design values, and the band step 9
            selectChip(chip);
        }
        if (path == QLatin1String("list")) {
            QFile list(QDir(m_home->path()).filePath(QStringLiteral("radiosta.txt")));
            QVERIFY(list.open(QIODevice::WriteOnly));
            list.write(QStringLiteral("Station,%1\r\n").arg(vco - TunerState.IfKHz).toLatin1());
            list.close();
            form().CheckBox1->setChecked(true); // the fixed file
            click(form().Button50);
            QCOMPARE(StationTable[1].FrequencyKHz, vco - TunerState.IfKHz);
        }
        if (path == QLatin1String("+9")) {
            // The FM range: "+9" steps 50, and a click would write the band
            // step into the caption the refresh keeps at "+50".
            form().ScrollBar6->setValue(2);
            tick(2);
            QCOMPARE(form().Button13->text(), QStringLiteral("+50"));
        }
        if (path == QLatin1String("+1") || path == QLatin1String("-1") ||
            path == QLatin1String("+9")) {
            tuneTo(start);
            QCOMPARE(TunerState.VcoKHz, start);
        }
        if (path == QLatin1String("Go")) {
            tuneTo(start);
        }
        if (path == QLatin1String("keypad")) {
            type(QString::number(vco - TunerState.IfKHz));
        }
        QVERIFY2(m_errors->texts().isEmpty(), qPrintable(m_errors->texts().join('\n')));

        const int vcoBefore = TunerState.VcoKHz;
        const int sliderBefore = form().ScrollBar1->value();
        const QString plusNine = form().Button13->text();
        const QString label1 = form().Label1->text();
        const int wordB = TunerState.SaaWordB;
        const int lmControl = TunerState.LmControlWord >> Lm7001::T0;
        const bool lmSelected = TunerState.LmSelected != 0;
        m_bus->recorder.clear();

        if (path == QLatin1String("memory")) {
            StationTable[3] = {QStringLiteral("Station"), vco - TunerState.IfKHz};
            click(form().Button52);
        } else if (path == QLatin1String("list")) {
            click(form().Button38); // channel 1
        } else if (path == QLatin1String("+1")) {
            click(form().Button9);
        } else if (path == QLatin1String("-1")) {
            click(form().Button12);
        } else if (path == QLatin1String("+9")) {
            click(form().Button13);
        } else if (path == QLatin1String("keypad")) {
            click(form().calc_GO);
        } else if (path == QLatin1String("Go")) {
            click(form().C_und_F);
        }

        const ChipWords words = decode(m_bus->recorder.events());
        // No frame, sent or refused, loads a word B other than the control word.
        for (int b : words.saaB) {
            QCOMPARE(b, wordB);
        }
        // Nor, with the LM7001 selected, option bits other than the panel's.
        if (lmSelected) {
            for (int c : words.lmControl) {
                QCOMPARE(c, lmControl);
            }
        }
        if (!error.isEmpty()) {
            QCOMPARE(m_errors->texts(), QStringList{error});
            QVERIFY(m_bus->recorder.events().empty()); // nothing went out
            QCOMPARE(TunerState.VcoKHz, vcoBefore);
            QCOMPARE(form().ScrollBar1->value(), sliderBefore);
            QCOMPARE(form().Button13->text(), plusNine);
            if (path == QLatin1String("keypad")) {
                // Used up, as by a Go that tunes: the next entry starts afresh.
                QCOMPARE(form().Label1->text(), QString());
                QVERIFY(KeypadEntry.isEmpty());
            } else {
                QCOMPARE(form().Label1->text(), label1);
            }
            return;
        }
        QVERIFY2(m_errors->texts().isEmpty(), qPrintable(m_errors->texts().join('\n')));
        QCOMPARE(TunerState.VcoKHz, vco);
        if (lmSelected) {
            // Every tuning sends the LM7001 frame alone while the LM7001
            // is selected; the keypad tunes the selected chip as the rest.
            QVERIFY(words.saaA.isEmpty());
            QCOMPARE(words.lmVco, QList<int>{vco & 0x3FF});
            return;
        }
        QCOMPARE(words.saaB, QList<int>{wordB});
        QCOMPARE(words.saaA, QList<int>{vco});
    }

    // At each end of the SAA1057's divider the window, a rigctl client and
    // the bus monitor's decoder agree: what the window sends, the decoder
    // takes without a warning and rigctl's range holds; what the window
    // refuses, rigctl refuses too, and the decoder would warn about.
    void windowRigctlAndMonitorAgree_data() {
        QTest::addColumn<int>("vco");
        QTest::addColumn<bool>("fits");
        QTest::newRow("511") << 511 << false;
        QTest::newRow("512") << 512 << true;
        QTest::newRow("30455, the slider's top") << 30455 << true;
    }

    void windowRigctlAndMonitorAgree() {
        QFETCH(int, vco);
        QFETCH(bool, fits);
        tick(2);
        selectChip(QStringLiteral("SAA1057"));
        const int receiver = vco - TunerState.IfKHz;
        QCOMPARE(ReceiverRangeForIf(TunerState.IfKHz, SelectedChip()).contains(receiver), fits);

        m_bus->recorder.clear();
        StationTable[3] = {QStringLiteral("Station"), receiver};
        click(form().Button52);
        QCOMPARE(m_errors->texts().isEmpty(), fits);
        const Saa1057Decode sent = DecodeSaa1057(LineSamplesFromEvents(m_bus->recorder.events()));
        QCOMPARE(sent.words.empty(), !fits);
        QCOMPARE(dividerWarnings(sent), QStringList());

        // The decoder warns about the word the window refused to send.
        m_bus->recorder.clear();
        TunerState.VcoKHz = vco;
        m_bus->play([&] { SendTuning(); });
        const Saa1057Decode direct = DecodeSaa1057(LineSamplesFromEvents(m_bus->recorder.events()));
        QCOMPARE(direct.words.size(), std::size_t(2));
        QCOMPARE(direct.words[1].divider(), vco);
        QCOMPARE(
            dividerWarnings(direct),
            fits ? QStringList()
                 : QStringList{QStringLiteral(
                                   "SAA1057 word A divider %1 is below the chip's minimum of 512")
                                   .arg(vco)});
    }

    // Go sends VcoKHz as it finds it; a value that no tick has taken from
    // the slider yet is checked as well.
    void goChecksTheValueItSends() {
        tick(2);
        TunerState.VcoKHz = 40000;
        m_bus->recorder.clear();
        click(form().C_und_F);
        QCOMPARE(m_errors->texts(), QStringList{saaRefusal(40000)});
        QVERIFY(m_bus->recorder.events().empty());
        QCOMPARE(TunerState.VcoKHz, 40000);
    }
};

int main(int argc, char **argv) {
    Application app(argc, argv);
    TestTuningRange test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_tuningrange.moc"
