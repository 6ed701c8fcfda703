// SPDX-License-Identifier: GPL-3.0-or-later

// The step buttons and the keypad: where they tune, what reaches the chips,
// their captions, and the overflows, unreadable entries and values beyond
// the chip's divider that must leave everything as it was.
#include "app/Application.h"
#include "app/Form1.h"
#include "app/widgets/LEDDisplay.h"
#include "chips/ChipDecoders.h"
#include "controls/KeypadEntry.h"
#include "core/Checked.h"
#include "support/ChipWords.h"
#include "support/ErrorSinkGuard.h"
#include "support/WindowFixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <functional>
#include <memory>
#include <optional>

namespace {

using Handler = void (TForm1::*)();

// Looks a step button up by the caption it has at the design frequency. The captions change with
// the step, so "+9" still means Button13 while that button reads "+5". An unknown name ends the
// run through qFatal, which does not return.
Handler handlerNamed(const QString &name) {
    const struct {
        const char *caption;
        Handler handler;
    } handlers[] = {{"+1", &TForm1::Button9Click},
                    {"-1", &TForm1::Button12Click},
                    {"+9", &TForm1::Button13Click},
                    {"-9", &TForm1::Button14Click}};
    for (const auto &h : handlers) {
        if (name == QLatin1String(h.caption)) {
            return h.handler;
        }
    }
    qFatal("no handler %s", qPrintable(name));
}

} // namespace

namespace {

// The error box for a VCO outside the SAA1057's divider, with the receiver
// frequencies that divider means at the IF.
QString saaRefusal(int vco, int ifKHz) {
    // Works the receiver limits back from the divider's. With an IF of 455 they are 512 - 455 = 57
    // and 32767 - 455 = 32312. The lower one is held at 0 for an IF above 512, since a receiver
    // frequency cannot be negative.
    return QStringLiteral("VCO %1 kHz does not fit the SAA1057's divider (512 to 32767 kHz: "
                          "receiver %2 to %3 kHz at IF %4)")
        .arg(vco)
        .arg(std::max(0, 512 - ifKHz))
        .arg(32767 - ifKHz)
        .arg(ifKHz);
}

} // namespace

// Runs the real form against a recorded bus, both inherited from WindowFixture. Tests call the
// form's handlers directly, then compare TunerState, the widgets and the chip words decoded from
// the recorder. TunerState, KeypadEntry and StationTable are shared with the program, so what a
// test writes there is what the handlers read. Most expectations start from the design VCO of 955,
// a receiver frequency of 500 at the IF of 455.
class TestTuning : public QObject, private WindowFixture {
    Q_OBJECT

    std::optional<ErrorRecorder> m_errors;

    TForm1 &form() { return *m_form; }
    // Calls the timer's handler directly, so a test decides how many refreshes have happened. The
    // count matters: Edit2, the band step and the display do not all settle on the same tick.
    void tick(int n = 1) {
        for (int i = 0; i < n; ++i) {
            m_form->Timer1Timer();
        }
    }
    // Presses the digit keys through their handlers. The string may hold decimal digits only,
    // because digitValue() is the index into the key table and gives -1 for other characters.
    void type(const QString &digits) {
        const Handler keys[10] = {&TForm1::calc0Click, &TForm1::calc1Click, &TForm1::calc2Click,
                                  &TForm1::calc3Click, &TForm1::calc4Click, &TForm1::calc5Click,
                                  &TForm1::calc6Click, &TForm1::calc7Click, &TForm1::calc8Click,
                                  &TForm1::calc9Click};
        for (QChar c : digits) {
            (m_form.get()->*keys[c.digitValue()])();
        }
    }

  private slots:
    // QTest calls this before every test function and every data row, so no row inherits a window
    // from the one before. The error recorder is in place before the window opens.
    void init() {
        m_errors.emplace();
        QVERIFY(openWindow());
    }
    // Runs after failed rows as well, so the next row can open its own window.
    void cleanup() {
        m_errors.reset();
        closeWindow();
    }

    void keypadEntryKeepsEveryDigit();
    void plusOneFromDesign();
    void stepButtons_data();
    void stepButtons();
    void stepOverflowChangesNothing_data();
    void stepOverflowChangesNothing();
    void keypadGoAndChannel57TuneTheSelectedChip_data();
    void keypadGoAndChannel57TuneTheSelectedChip();
    void keypadAboveSliderRange();
    void emptyGoDoesNothing();
    void keypadErrors_data();
    void keypadErrors();
    void keypadErrorThroughClick();
};

void TestTuning::keypadEntryKeepsEveryDigit() {
    TKeypadEntry entry;
    QVERIFY(entry.isEmpty());
    // 10 and -1 are not digits and must leave the entry alone: 0, 0, 7, 9, 3 remain, with the
    // leading zeros kept because the entry is text, not a number.
    for (int d : {0, 0, 7, 9, 10, -1, 3}) {
        entry.append(d);
    }
    QCOMPARE(entry.text(), QStringLiteral("0079"
                                          "3"));
    QString many;
    // Far more digits than an int can hold: the entry neither cuts them off nor converts them
    // while they are typed. The range is checked at Go.
    for (int i = 0; i < 5000; ++i) {
        entry.append(i % 10);
        many += QChar(u'0' + i % 10);
    }
    QCOMPARE(entry.text(), QStringLiteral("00793") + many);
    entry.clear();
    QVERIFY(entry.isEmpty());
}

void TestTuning::plusOneFromDesign() {
    tick(2);
    form().Button9Click();
    QCOMPARE(TunerState.VcoKHz, 956);
    QCOMPARE(form().ScrollBar1->value(), 956);
    // The recorder is not cleared before the click, so the single entries also show that the two
    // ticks sent no tuning words of their own.
    const ChipWords words = decode(m_bus->recorder.events());
    QCOMPARE(words.saaB, QList<int>{DesignWordB});
    QCOMPARE(words.saaA, QList<int>{956});
    // 956 is below 1024, so the LM7001's ten bits carry it whole.
    QCOMPARE(words.lmVco, QList<int>{956});
    tick();
    QCOMPARE(form().Edit2->text(), QStringLiteral("956"));
    tick();
    // The display is due one tick after Edit2 and shows the receiver frequency: 956 - 455 = 501.
    QCOMPARE(form().LEDDisplay1->text().toInt(), 501);
    QCOMPARE(form().Button9->text(), QStringLiteral("+1"));
}

void TestTuning::stepButtons_data() {
    QTest::addColumn<int>("ticks");  // refresh ticks before the click
    QTest::addColumn<int>("slider"); // VCO before the click (with two ticks or more)
    QTest::addColumn<bool>("fmRange");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("vco"); // VcoKHz sent
    QTest::addColumn<int>("sliderAfter");
    QTest::addColumn<QString>("caption"); // the clicked button's caption after the click
    QTest::addColumn<QString>("other");   // the other step button's caption

    QTest::newRow("+1 design") << 2 << 955 << false << "+1" << 956 << 956 << "+1"
                               << "-1";
    // 30455 is the slider's top. The chips get 30456, but the slider cannot follow, so vco and
    // sliderAfter differ.
    QTest::newRow("+1 at 30455") << 2 << 30455 << false << "+1" << 30456 << 30455 << "+1"
                                 << "-1";
    QTest::newRow("+9 at 1000 kHz") << 2 << 1455 << false << "+9" << 1464 << 1464 << "+9"
                                    << "-9";
    QTest::newRow("-9 at 1000 kHz") << 2 << 1455 << false << "-9" << 1446 << 1446 << "-9"
                                    << "+9";
    // The receiver is at 2855 - 455 = 2400, where the step is 5 and not the 9 used at 1000. The
    // button named "+9" therefore moves to 2860, and both captions follow the step.
    QTest::newRow("+9 at 2400 kHz") << 2 << 2855 << false << "+9" << 2860 << 2860 << "+5"
                                    << "-5";
    QTest::newRow("-9 at 2400 kHz") << 2 << 2855 << false << "-9" << 2850 << 2850 << "-5"
                                    << "+5";
    QTest::newRow("+9 at 30455") << 2 << 30455 << false << "+9" << 30460 << 30455 << "+5"
                                 << "-5";
    // The same VCO as in the 2400 kHz rows, with the range alone changed: the step is now 50,
    // giving 2855 + 50 = 2905.
    QTest::newRow("+9 FM") << 2 << 2855 << true << "+9" << 2905 << 2905 << "+5"
                           << "-50";
    QTest::newRow("-9 FM") << 2 << 2855 << true << "-9" << 2805 << 2805 << "-5"
                           << "+50";
    // After a single tick the step is still 0, so the click sends the unchanged 955 again. The
    // other button keeps its design caption, as nothing has rewritten it yet.
    QTest::newRow("+9 before step known") << 1 << 955 << false << "+9" << 955 << 955 << "+0"
                                          << "-9";
    QTest::newRow("-9 before step known") << 1 << 955 << false << "-9" << 955 << 955 << "-0"
                                          << "+9";
}

void TestTuning::stepButtons() {
    QFETCH(int, ticks);
    QFETCH(int, slider);
    QFETCH(bool, fmRange);
    QFETCH(QString, button);
    QFETCH(int, vco);
    QFETCH(int, sliderAfter);
    QFETCH(QString, caption);
    QFETCH(QString, other);

    form().ScrollBar6->setValue(fmRange ? 2 : 1);
    tick(); // sees Edit2 "0": no band step yet
    if (ticks > 1) {
        tick(); // the design VCO 955 gives the band step 9
        // Moved after the design ticks, so the old step of 9 is in place and has to be replaced.
        // Of the two ticks that follow, the first brings the new VCO to Edit2 and the second
        // derives the step from it.
        form().ScrollBar1->setValue(slider);
        tick(2);
    }
    // From here on the recorder holds the click's transfers alone, which the counts of one below
    // rely on.
    m_bus->recorder.clear();

    (m_form.get()->*handlerNamed(button))();
    QCOMPARE(TunerState.VcoKHz, vco);
    QCOMPARE(form().ScrollBar1->value(), sliderAfter);
    // Found by object name, since the text is the very thing under test and may have changed with
    // the click.
    QPushButton *clicked = form().findChild<QPushButton *>(button == "+1"   ? "Button9"
                                                           : button == "-1" ? "Button12"
                                                           : button == "+9" ? "Button13"
                                                                            : "Button14");
    QPushButton *otherButton = form().findChild<QPushButton *>(button == "+1"   ? "Button12"
                                                               : button == "-1" ? "Button9"
                                                               : button == "+9" ? "Button14"
                                                                                : "Button13");
    QCOMPARE(clicked->text(), caption);
    QCOMPARE(otherButton->text(), other);

    const ChipWords words = decode(m_bus->recorder.events());
    // The sizes are checked before first() is called, which needs a list that is not empty. One
    // click must send one word of each kind, even when the step is 0.
    QCOMPARE(words.saaB.size(), 1);
    QCOMPARE(words.saaA.size(), 1);
    QCOMPARE(words.lmVco.size(), 1);
    QCOMPARE(words.saaA.first(), vco);
    // The LM7001 word keeps the low ten bits: 2860 becomes 2860 - 2 * 1024 = 812.
    QCOMPARE(words.lmVco.first(), vco & 0x3FF);

    // The next tick takes the VCO back from the slider.
    tick();
    // In the rows at the slider's top this undoes the step: 30456 was sent, yet the VCO is 30455
    // again after the tick.
    QCOMPARE(TunerState.VcoKHz, sliderAfter);
    QCOMPARE(form().Edit2->text(), QString::number(sliderAfter));
}

// A step past the 32-bit range, or below the SAA1057's divider, stops
// before anything changes.
void TestTuning::stepOverflowChangesNothing_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("vco");
    QTest::addColumn<QString>("error");

    const QString overflow = QStringLiteral("Integer overflow");
    QTest::newRow("+1 at max") << "+1" << INT_MAX << overflow;
    QTest::newRow("-1 at min") << "-1" << INT_MIN << overflow;
    // INT_MAX - 8 + 9 is one past the largest int, the smallest overflow a step of 9 can make. The
    // row near the minimum mirrors it.
    QTest::newRow("+9 near max") << "+9" << INT_MAX - 8 << overflow;
    QTest::newRow("-9 near min") << "-9" << INT_MIN + 8 << overflow;
    // 0 - 1 fits an int well enough, so it is the divider's check that refuses it. The message
    // names the target, -1, not the VCO the step started from.
    QTest::newRow("-1 at 0") << "-1" << 0 << saaRefusal(-1, 455);
    QTest::newRow("-9 at 0") << "-9" << 0 << saaRefusal(-9, 455);
    // The SAA1057 divides by 512 at the least.
    QTest::newRow("-1 at 512") << "-1" << 512 << saaRefusal(511, 455);
    // 520 - 9 = 511, one below the least divider, so both buttons are tried right at the limit.
    QTest::newRow("-9 at 520") << "-9" << 520 << saaRefusal(511, 455);
}

void TestTuning::stepOverflowChangesNothing() {
    QFETCH(QString, button);
    QFETCH(int, vco);
    QFETCH(QString, error);

    tick(2); // StepKHz 9
    // Written straight into the state, with no tick before the click: a tick would take the VCO
    // back from the slider and lose the extreme value.
    TunerState.VcoKHz = vco;
    // Differs from every vco in the rows, so a handler that moved the slider before failing would
    // be noticed.
    form().ScrollBar1->setValue(1234);
    m_bus->recorder.clear();

    QCOMPARE(errorOf([&] { (m_form.get()->*handlerNamed(button))(); }), error);
    QCOMPARE(TunerState.VcoKHz, vco);
    QCOMPARE(form().ScrollBar1->value(), 1234);
    QCOMPARE(form().Button13->text(), QStringLiteral("+9"));
    QCOMPARE(form().Button14->text(), QStringLiteral("-9"));
    // Not even the first word may go out: a refusal halfway through would leave the chips at odds
    // with the state.
    QVERIFY(m_bus->recorder.events().empty());
}

// The keypad's Go and memory channels 57 to 63 once sent the LM7001 frame
// alone, so an SAA1057 kept its old tuning while the display showed the new
// one: they tune the selected chip, as "+1" does.
void TestTuning::keypadGoAndChannel57TuneTheSelectedChip_data() {
    QTest::addColumn<int>("chip"); // ScrollBar10: 1 SAA1057, 2 LM7001
    QTest::addColumn<bool>("memory");
    QTest::addColumn<int>("receiverKHz"); // within the chip's divider at the IF of 455
    QTest::newRow("SAA1057, keypad") << 1 << false << 1500;
    QTest::newRow("SAA1057, channel 57") << 1 << true << 1500;
    // 520 + 455 = 975 fits the LM7001's ten bits, whereas the 1955 of the SAA1057 rows does not.
    QTest::newRow("LM7001, keypad") << 2 << false << 520;
    QTest::newRow("LM7001, channel 57") << 2 << true << 520;
}

void TestTuning::keypadGoAndChannel57TuneTheSelectedChip() {
    QFETCH(int, chip);
    QFETCH(bool, memory);
    QFETCH(int, receiverKHz);
    const int vco = receiverKHz + 455;
    form().ScrollBar10->setValue(chip);
    tick(3);
    // Choosing the chip and the ticks may have sent words of their own; dropping them leaves those
    // of the tuning.
    m_bus->recorder.clear();
    if (memory) {
        // The station is put directly into the shared table, where the click on the channel's
        // button finds it. No tick is needed in between.
        StationTable[57] = {QStringLiteral("Station 57"), receiverKHz};
        form().memoryButton(57)->click();
    } else {
        type(QString::number(receiverKHz));
        QCOMPARE(form().Label1->text(), QString::number(receiverKHz));
        QVERIFY(m_bus->recorder.events().empty()); // typing sends nothing
        // The digits show in Label1 while the tuner stays at the design VCO; the change waits for
        // Go.
        QCOMPARE(TunerState.VcoKHz, 955);
        form().calc_GOClick();
        QCOMPARE(form().Label1->text(), QString());
        QVERIFY(KeypadEntry.isEmpty());
    }
    QCOMPARE(TunerState.VcoKHz, vco);
    QCOMPARE(form().ScrollBar1->value(), vco);
    const ChipWords words = decode(m_bus->recorder.events());
    // With the SAA1057 selected the LM7001 is sent its word too, so all three lists are filled.
    // With the LM7001 selected, nothing may go out in the other chip's form.
    if (chip == 1) {
        QCOMPARE(words.saaB.size(), 1);
        QCOMPARE(words.saaA, QList<int>{vco});
    } else {
        QVERIFY(words.saaA.isEmpty());
        QVERIFY(words.saaB.isEmpty());
        QCOMPARE(words.otherTransfers, 0); // no 17-clock SAA1057 transfer
    }
    // For the SAA1057 rows this is 1955 - 1024 = 931, for the LM7001 rows the full 975.
    QCOMPARE(words.lmVco, QList<int>{vco & 0x3FF});
    // Asks the simulated bus what the selected chip ended up holding, beyond what was sent. A
    // latch that was never written would be an empty optional and fail the comparison.
    QCOMPARE(m_bus->bus.latches().vcoKHz(chip == 1 ? SynthChip::Saa1057 : SynthChip::Lm7001),
             std::optional<std::int32_t>(chip == 1 ? vco : vco & 0x3FF));
    // No tick has run since the tuning, so Go and the memory button must fill Edit2 themselves.
    QCOMPARE(form().Edit2->text(), QString::number(vco));

    // The next entry starts afresh.
    type(QStringLiteral("7"));
    QCOMPARE(form().Label1->text(), QStringLiteral("7"));
}

// Shows that Go is not limited by the slider: 31000 + 455 = 31455 reaches the chips, of which the
// LM7001 keeps 735. The slider stops at 30455, and the next tick takes that value back as the VCO.
void TestTuning::keypadAboveSliderRange() {
    tick(2);
    type(QStringLiteral("31000"));
    m_bus->recorder.clear();
    form().calc_GOClick();
    QCOMPARE(TunerState.VcoKHz, 31000 + 455);
    QCOMPARE(form().ScrollBar1->value(), 30455);
    const ChipWords words = decode(m_bus->recorder.events());
    QCOMPARE(words.saaA, QList<int>{31000 + 455});
    QCOMPARE(words.lmVco, QList<int>{(31000 + 455) & 0x3FF});
    tick();
    QCOMPARE(TunerState.VcoKHz, 30455);
}

// An empty entry is no error: Go returns with the VCO, the slider and the bus untouched, not even
// sending the current frequency again.
void TestTuning::emptyGoDoesNothing() {
    tick(2);
    form().Label1->setText(QString());
    form().calc_GOClick();
    QCOMPARE(TunerState.VcoKHz, 955);
    QCOMPARE(form().ScrollBar1->value(), 955);
    QVERIFY(m_bus->recorder.events().empty());
}

void TestTuning::keypadErrors_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("ifText");
    QTest::addColumn<QString>("error"); // empty: tunes to entry + IF
    QTest::addColumn<int>("vco");

    // Sums within 32 bits that the SAA1057's divider cannot carry.
    QTest::newRow("largest sum") << "2147483192"
                                 << "455" << saaRefusal(2147483647, 455) << 0;
    QTest::newRow("sum overflows") << "2147483193"
                                   << "455"
                                   << "Integer overflow" << 0;
    QTest::newRow("max entry, IF 455") << "2147483647"
                                       << "455"
                                       << "Integer overflow" << 0;
    QTest::newRow("max entry, IF 0") << "2147483647"
                                     << "0" << saaRefusal(2147483647, 0) << 0;
    // Fails earlier than the sums above: the entry cannot be read as an int, so the message quotes
    // the digits as typed.
    QTest::newRow("entry beyond 32 bits") << "2147483648"
                                          << "455"
                                          << "'2147483648' is not a valid integer value" << 0;
    QTest::newRow("twenty digits") << "99999999999999999999"
                                   << "455"
                                   << "'99999999999999999999' is not a valid integer value" << 0;
    // The length of an entry does not matter, its value does: eleven zeros read as 0, and the IF
    // of 600 alone is a VCO the divider accepts.
    QTest::newRow("eleven zeros") << "00000000000"
                                  << "600" << QString() << 600;
    QTest::newRow("0 below the SAA1057's divider") << "0"
                                                   << "455" << saaRefusal(455, 455) << 0;
    // Written out because saaRefusal cannot build it: 32767 - 40000 is negative, so no receiver
    // frequency fits and the message says so instead of giving a range.
    QTest::newRow("IF beyond the divider") << "5"
                                           << "40000"
                                           << "VCO 40005 kHz does not fit the SAA1057's divider "
                                              "(512 to 32767 kHz: no receiver frequency at IF "
                                              "40000)"
                                           << 0;
    QTest::newRow("zeros then digits") << "0000000000001500"
                                       << "455" << QString() << 1955;
    // A negative IF shifts the range in the message upwards, to 512 + 455 = 967 and 32767 + 455 =
    // 33222.
    QTest::newRow("negative IF") << "0"
                                 << "-455" << saaRefusal(-455, -455) << 0;
    // 32312 + 455 = 32767, the top of the divider, which is still accepted.
    QTest::newRow("largest sum that fits") << "32312"
                                           << "455" << QString() << 32767;
}

void TestTuning::keypadErrors() {
    QFETCH(QString, entry);
    QFETCH(QString, ifText);
    QFETCH(QString, error);
    QFETCH(int, vco);

    // Set ahead of the ticks, so the form has refreshed with this IF before Go adds it to the
    // entry.
    form().Edit4->setText(ifText);
    tick(2);
    type(entry);
    m_bus->recorder.clear();

    QCOMPARE(errorOf([&] { form().calc_GOClick(); }), error);
    // An empty error marks a row that tunes. It ends here, since the checks below expect the
    // design VCO and a silent bus.
    if (error.isEmpty()) {
        QCOMPARE(TunerState.VcoKHz, vco);
        QVERIFY(KeypadEntry.isEmpty());
        QCOMPARE(decode(m_bus->recorder.events()).lmVco.size(), 1);
        return;
    }
    QCOMPARE(TunerState.VcoKHz, 955);
    QCOMPARE(form().ScrollBar1->value(), 955);
    QVERIFY(m_bus->recorder.events().empty());
    // The entry is used up as by a Go that tunes, or every later Go would
    // fail the same way: the next digits start afresh and tune.
    QCOMPARE(form().Label1->text(), QString());
    QVERIFY(KeypadEntry.isEmpty());
    // Brings back an IF that works, as some rows fail because of it. The same window must then
    // tune normally: 1500 + 455 = 1955.
    form().Edit4->setText(QStringLiteral("455"));
    tick();
    type(QStringLiteral("1500"));
    QCOMPARE(form().Label1->text(), QStringLiteral("1500"));
    QCOMPARE(errorOf([&] { form().calc_GOClick(); }), QString());
    QCOMPARE(TunerState.VcoKHz, 1955);
    // The recorder was empty after the failed Go and is not cleared again, so this one word comes
    // from the second Go.
    QCOMPARE(decode(m_bus->recorder.events()).lmVco, QList<int>{1955 & 0x3FF});
}

// A real click: the error reaches the application's one error report and the
// window goes on.
void TestTuning::keypadErrorThroughClick() {
    form().show();
    // Simulated mouse clicks go through the window's event handling, so it has to be on screen
    // first.
    QVERIFY(QTest::qWaitForWindowExposed(&form()));
    tick(2);
    // Above 2147483647, so reading the entry fails before the IF is added.
    type(QStringLiteral("3000000000"));
    m_bus->recorder.clear();
    QTest::mouseClick(form().calc_GO, Qt::LeftButton);
    QCOMPARE(m_errors->texts(), QStringList{"'3000000000' is not a valid integer value"});
    QVERIFY(m_bus->recorder.events().empty());
    QCOMPARE(form().Label1->text(), QString());

    QTest::mouseClick(form().calc5, Qt::LeftButton);
    QCOMPARE(form().Label1->text(), QStringLiteral("5"));
    // After the 5 already typed, these clicks complete 599 and tune, which shows that the failed
    // Go left nothing behind in the entry.
    for (QPushButton *key : {form().calc9, form().calc9, form().calc_GO}) {
        QTest::mouseClick(key, Qt::LeftButton);
    }
    // Still the one error from before: the second Go added none.
    QCOMPARE(m_errors->texts().size(), 1);
    QCOMPARE(TunerState.VcoKHz, 599 + 455);
    QCOMPARE(form().Label1->text(), QString());
}

// Written by hand because the tests need the program's own Application, which QTest's ready-made
// main macros would not create. It is built before the test object and so outlives it.
int main(int argc, char **argv) {
    Application app(argc, argv);
    TestTuning test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_tuning.moc"
