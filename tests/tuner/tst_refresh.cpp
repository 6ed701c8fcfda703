// SPDX-License-Identifier: GPL-3.0-or-later

// The 100 ms refresh: what the window and the tuner state show after each
// tick, in the order the tick does its work, and an idle window that stays
// still. Ticks are driven by hand; Timer1 is stopped.
#include "app/Form1.h"
#include "app/widgets/AnalogClock.h"
#include "app/widgets/LEDButton.h"
#include "app/widgets/LEDDisplay.h"
#include "app/widgets/LEDMeter.h"
#include "app/widgets/ScrewPanel.h"
#include "support/ChipWords.h"
#include "support/ErrorSinkGuard.h"
#include "support/ModalAnswerer.h"
#include "support/WindowFixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <map>
#include <memory>

namespace {

// The indicator and bit boxes that each selector rewrites.
const std::map<QString, QStringList> &SelectorBoxes() {
    // Each list must keep the order in which the rows of selectorPosition name their boxes,
    // because checkedAmong() walks it from front to back and QCOMPARE on a QStringList is
    // order-sensitive. The keys are object names that bar() looks up; a selector missing here
    // makes at() throw.
    static const std::map<QString, QStringList> boxes{
        {"ScrollBar10", {"SAA1057", "LM7001"}},
        {"ScrollBar9", {"LMS"}},
        {"ScrollBar3",
         {"LMBD1", "LMBD2", "LMBD3", "LMBD4", "LMBD5", "LMBD6", "LMBD7", "LMBD8", "LMBD9", "LMBD10",
          "LMBD11", "LMBD12", "LMBD13", "LMB0", "LMB1", "LMB2", "LMTB"}},
        {"ScrollBar2",
         {"LM100KHz", "LM50KHz", "LM25KHz", "LM5KHz", "LM10KHz", "LM9KHz", "LM1KHz", "LM5KHz_2",
          "LMR0", "LMR1", "LMR2"}},
        {"ScrollBar6", {"AMcheck", "FMcheck", "FM"}},
        {"ScrollBar5", {"STEP_1_KHZ", "STEP_1_25_KHZ", "REF"}},
        {"ScrollBar4",
         {"Strom0023", "Strom007", "Strom023", "Strom07", "Strom23", "CP3", "CP2", "CP1", "CP0"}},
        {"ScrollBar7",
         {"OUT_no_Test", "OUT_Ref_32_or_40", "OUT_15Bit_DIV", "OUT_Lock_1", "T3", "T2", "T1",
          "T0"}},
        {"ScrollBar8", {"Phase_0_0", "Phase_0_1", "Phase_1_0", "Phase_1_1", "PDM1", "PDM0"}},
    };
    return boxes;
}

// Entry 0 is left out and entry 1 becomes the first character, so character k stands for entry k.
// The rows pair entry k with the value 2^(24 - k) in the LM7001 word: entry 1 gives 0x800000,
// entry 8 gives 0x10000.
QString bitBufferEntries1To10() {
    QString s;
    for (int k = 1; k <= 10; ++k) {
        s += QChar(u'0' + TunerState.BitBuffer[std::size_t(k)]);
    }
    return s;
}

// Counts paint events per widget, leaving out what lies under the clock:
// the clock's own repaints and the strip of its parents it shows through.
class PaintCounter : public QObject {
  public:
    // Filtering on qApp sees the events of all widgets in this thread, so nothing has to be
    // installed per widget. Counting runs from construction to destruction; create the object once
    // the window has settled, or the paints from showing it are counted too.
    explicit PaintCounter(QWidget *clock) : m_clock(clock) { qApp->installEventFilter(this); }
    ~PaintCounter() override { qApp->removeEventFilter(this); }

    QStringList painted() const { return m_painted; }

  protected:
    // Returns false on each path, so the paint still reaches its widget and counting does not
    // alter what is drawn.
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() != QEvent::Paint || !watched->isWidgetType()) {
            return false;
        }
        auto *w = static_cast<QWidget *>(watched);
        if (w == m_clock || m_clock->isAncestorOf(w)) {
            return false;
        }
        // rect() is the bounding box of the region to be painted. A parent painting the clock's
        // strip plus something elsewhere therefore gets a box larger than the clock and is
        // counted.
        const QRect region = static_cast<QPaintEvent *>(event)->rect();
        // mapTo() needs a parent of the clock as its target, which this test guarantees. The
        // clock's rectangle is then in the same coordinates as the event's.
        if (w->isAncestorOf(m_clock)) {
            const QRect clockHere(m_clock->mapTo(w, QPoint(0, 0)), m_clock->size());
            if (clockHere.contains(region)) {
                return false;
            }
        }
        // Object name, a blank, then the class name. The blank lets a pattern such as "^CP2 "
        // match that one name and not a longer one that starts the same.
        m_painted << w->objectName() + QLatin1Char(' ') +
                         QString::fromLatin1(w->metaObject()->className());
        return false;
    }

  private:
    QWidget *m_clock;
    QStringList m_painted;
};

} // namespace

// Each test sets controls, calls tick() and compares. A tick takes its input first: the texts of
// Edit2 and Edit4, the chip boxes and the old VcoKHz. Later it rewrites the boxes from the
// selectors and copies the slider into VcoKHz and Edit2. A selector therefore shows in its boxes
// and control word after one tick, while a slider move needs a second tick to reach display,
// caption and step. The tick counts in the tests follow from this and can't be lowered freely.
class TestRefresh : public QObject, private WindowFixture {
    Q_OBJECT

  private:
    // Calls the timer's handler directly, so a test decides exactly how many refreshes have run.
    // Events are not processed in between; tests that care about painting must do that themselves.
    void tick(int n = 1) {
        for (int i = 0; i < n; ++i) {
            m_form->Timer1Timer();
        }
    }
    // QVERIFY can't be used here, since on failure it returns without a value and so fits void
    // functions. qFatal ends the whole run instead, which suits a misspelt name in a table.
    QCheckBox *box(const QString &name) const {
        auto *b = m_form->findChild<QCheckBox *>(name);
        if (b == nullptr) {
            qFatal("no check box %s", qPrintable(name));
        }
        return b;
    }
    QScrollBar *bar(const QString &name) const {
        auto *b = m_form->findChild<QScrollBar *>(name);
        if (b == nullptr) {
            qFatal("no scroll bar %s", qPrintable(name));
        }
        return b;
    }
    // The result follows the order of names, not the order in which boxes were checked, so it can
    // be compared directly with a row's list.
    QStringList checkedAmong(const QStringList &names) const {
        QStringList on;
        for (const QString &n : names) {
            if (box(n)->isChecked()) {
                on << n;
            }
        }
        return on;
    }

  private slots:
    // QtTest runs init() and cleanup() around each data row as well as each plain test, so a row
    // starts with a newly opened window, and ticks of an earlier row don't count towards its tick
    // numbers.
    void init() { QVERIFY(openWindow()); }
    void cleanup() { closeWindow(); }

    // ------------------------------------------------------------ selectors

    // One row per selector position: the boxes of that selector that are
    // checked after one tick, BitBuffer entries 1 to 10, and both control
    // words. Every box of the selector is checked beforehand, so the tick
    // must also clear the ones that do not belong to the position.
    void selectorPosition_data() {
        QTest::addColumn<QString>("selector");
        QTest::addColumn<int>("position");
        // Chooses the chip for the row. It matters because each word is built for its own chip:
        // rows with true expect word B to be 0, rows with false expect the LM7001 word and the
        // entries to be 0.
        QTest::addColumn<bool>("lm"); // ScrollBar10 at 2
        QTest::addColumn<QStringList>("checked");
        QTest::addColumn<QString>("entries"); // BitBuffer 1..10
        QTest::addColumn<int>("saaWordB");
        QTest::addColumn<int>("lmWord");

        using L = QStringList;
        const QString none = QStringLiteral("0000000000");
        // The SAA1057 rows are written as differences from the design-time word, so a row shows
        // just the bits its selector moves. The other selectors stay where the window opened them.
        const int B = DesignWordB;
        // clang-format off
        QTest::newRow("chip 1")     << "ScrollBar10" << 1 << false << L{"SAA1057"} << none << B << 0;
        QTest::newRow("chip 2")     << "ScrollBar10" << 2 << true  << L{"LM7001"}  << none << 0 << 0;

        // S is the top bit of the word: entry 1 set gives 0x800000, which Edit10 shows as 8388608.
        QTest::newRow("S 1")        << "ScrollBar9"  << 1 << true  << L{}      << "0000000000" << 0 << 0;
        QTest::newRow("S 2")        << "ScrollBar9"  << 2 << true  << L{"LMS"} << "1000000000" << 0 << 0x800000;

        //                                                           box         B0      B1      B2      TB       entries 1..10
        QTest::newRow("band 1")     << "ScrollBar3" <<  1 << true << L{"LMBD1"}                                   << "0000000000" << 0 << 0x00000;
        // For bands 1 to 8 the boxes B0 B1 B2 count up in binary with B2 changing fastest: band 2
        // is 001, band 4 is 011. In the word the weights run the other way, B0 = 0x10000, B1 =
        // 0x20000, B2 = 0x40000, so band 4 is 0x20000 + 0x40000 = 0x60000.
        QTest::newRow("band 2")     << "ScrollBar3" <<  2 << true << L{"LMBD2",                  "LMB2"}          << "0000010000" << 0 << 0x40000;
        QTest::newRow("band 3")     << "ScrollBar3" <<  3 << true << L{"LMBD3",          "LMB1"}                  << "0000001000" << 0 << 0x20000;
        QTest::newRow("band 4")     << "ScrollBar3" <<  4 << true << L{"LMBD4",          "LMB1", "LMB2"}          << "0000011000" << 0 << 0x60000;
        QTest::newRow("band 5")     << "ScrollBar3" <<  5 << true << L{"LMBD5",  "LMB0"}                          << "0000000100" << 0 << 0x10000;
        QTest::newRow("band 6")     << "ScrollBar3" <<  6 << true << L{"LMBD6",  "LMB0",         "LMB2"}          << "0000010100" << 0 << 0x50000;
        QTest::newRow("band 7")     << "ScrollBar3" <<  7 << true << L{"LMBD7",  "LMB0", "LMB1"}                  << "0000001100" << 0 << 0x30000;
        QTest::newRow("band 8")     << "ScrollBar3" <<  8 << true << L{"LMBD8",  "LMB0", "LMB1", "LMB2"}          << "0000011100" << 0 << 0x70000;
        // From here TB adds 0x80000 and sits in entry 5. The counting pattern ends: B0 B1 B2 go
        // 000, 110, 101, 111, 100 for bands 9 to 13, so these codes can't be worked out from the
        // position. Band 11 is 0x10000 + 0x40000 + 0x80000 = 0xD0000.
        QTest::newRow("band 9")     << "ScrollBar3" <<  9 << true << L{"LMBD9",                          "LMTB"}  << "0000100000" << 0 << 0x80000;
        QTest::newRow("band 10")    << "ScrollBar3" << 10 << true << L{"LMBD10", "LMB0", "LMB1",         "LMTB"}  << "0000101100" << 0 << 0xB0000;
        QTest::newRow("band 11")    << "ScrollBar3" << 11 << true << L{"LMBD11", "LMB0",         "LMB2", "LMTB"}  << "0000110100" << 0 << 0xD0000;
        QTest::newRow("band 12")    << "ScrollBar3" << 12 << true << L{"LMBD12", "LMB0", "LMB1", "LMB2", "LMTB"}  << "0000111100" << 0 << 0xF0000;
        QTest::newRow("band 13")    << "ScrollBar3" << 13 << true << L{"LMBD13", "LMB0",                 "LMTB"}  << "0000100100" << 0 << 0x90000;

        //                                                           box           R0      R1      R2
        QTest::newRow("ref 1")      << "ScrollBar2" << 1 << true << L{"LM100KHz"}                           << "0000000000" << 0 << 0x000000;
        // R0 R1 R2 count up with R2 fastest, and again the weights are reversed: R0 = 0x100000, R1
        // = 0x200000, R2 = 0x400000. Position 4 is 011, hence 0x200000 + 0x400000 = 0x600000 and
        // entries 2 and 3 set.
        QTest::newRow("ref 2")      << "ScrollBar2" << 2 << true << L{"LM50KHz",                    "LMR2"} << "0100000000" << 0 << 0x400000;
        QTest::newRow("ref 3")      << "ScrollBar2" << 3 << true << L{"LM25KHz",            "LMR1"}         << "0010000000" << 0 << 0x200000;
        QTest::newRow("ref 4")      << "ScrollBar2" << 4 << true << L{"LM5KHz",             "LMR1", "LMR2"} << "0110000000" << 0 << 0x600000;
        QTest::newRow("ref 5")      << "ScrollBar2" << 5 << true << L{"LM10KHz",    "LMR0"}                 << "0001000000" << 0 << 0x100000;
        QTest::newRow("ref 6")      << "ScrollBar2" << 6 << true << L{"LM9KHz",     "LMR0",         "LMR2"} << "0101000000" << 0 << 0x500000;
        QTest::newRow("ref 7")      << "ScrollBar2" << 7 << true << L{"LM1KHz",     "LMR0", "LMR1"}         << "0011000000" << 0 << 0x300000;
        QTest::newRow("ref 8")      << "ScrollBar2" << 8 << true << L{"LM5KHz_2",   "LMR0", "LMR1", "LMR2"} << "0111000000" << 0 << 0x700000;

        QTest::newRow("range 1")    << "ScrollBar6" << 1 << false << L{"AMcheck"}              << none << B         << 0;
        // Two boxes belong to this position: FMcheck marks the choice and FM is the bit, worth
        // 16384 in word B. Step 2 works alike, with REF worth 8192.
        QTest::newRow("range 2")    << "ScrollBar6" << 2 << false << L{"FMcheck", "FM"}        << none << B + 16384 << 0;

        QTest::newRow("step 1")     << "ScrollBar5" << 1 << false << L{"STEP_1_KHZ"}           << none << B         << 0;
        QTest::newRow("step 2")     << "ScrollBar5" << 2 << false << L{"STEP_1_25_KHZ", "REF"} << none << B + 8192  << 0;

        //                                                            box          CP3    CP2    CP1    CP0
        QTest::newRow("pump 1")     << "ScrollBar4" << 1 << false << L{"Strom0023"}                      << none << B        << 0;
        // Weights are CP0 = 512, CP1 = 1024, CP2 = 2048 and CP3 = 4096. The positions don't count
        // in binary: position 4 sets CP2 and CP1 for 3072, position 5 adds CP3 for 7168.
        QTest::newRow("pump 2")     << "ScrollBar4" << 2 << false << L{"Strom007",                "CP0"} << none << B + 512  << 0;
        QTest::newRow("pump 3")     << "ScrollBar4" << 3 << false << L{"Strom023",         "CP1"}        << none << B + 1024 << 0;
        QTest::newRow("pump 4")     << "ScrollBar4" << 4 << false << L{"Strom07",   "CP2", "CP1"}        << none << B + 3072 << 0;
        QTest::newRow("pump 5")     << "ScrollBar4" << 5 << false << L{"Strom23", "CP3", "CP2", "CP1"}   << none << B + 7168 << 0;

        //                                                            box                 T3  T2    T1  T0
        QTest::newRow("test 1")     << "ScrollBar7" << 1 << false << L{"OUT_no_Test"}                   << none << B     << 0;
        // T2 is worth 4 and T0 is worth 1, so position 4 with both gives 5. T3 and T1 are in the
        // selector's box list but in no row, so the tick has to clear them at each position.
        QTest::newRow("test 2")     << "ScrollBar7" << 2 << false << L{"OUT_Ref_32_or_40", "T2"}        << none << B + 4 << 0;
        QTest::newRow("test 3")     << "ScrollBar7" << 3 << false << L{"OUT_15Bit_DIV",          "T0"}  << none << B + 1 << 0;
        QTest::newRow("test 4")     << "ScrollBar7" << 4 << false << L{"OUT_Lock_1",       "T2", "T0"}  << none << B + 5 << 0;

        //                                                            box          PDM1    PDM0
        QTest::newRow("phase 1")    << "ScrollBar8" << 1 << false << L{"Phase_0_0"}                  << none << B - 64      << 0;
        QTest::newRow("phase 2")    << "ScrollBar8" << 2 << false << L{"Phase_0_1",         "PDM0"}  << none << B           << 0;
        QTest::newRow("phase 3")    << "ScrollBar8" << 3 << false << L{"Phase_1_0", "PDM1"}          << none << B - 64 + 32 << 0;
        QTest::newRow("phase 4")    << "ScrollBar8" << 4 << false << L{"Phase_1_1", "PDM1", "PDM0"}  << none << B + 32      << 0;
        // clang-format on
    }

    void selectorPosition() {
        QFETCH(QString, selector);
        QFETCH(int, position);
        QFETCH(bool, lm);
        QFETCH(QStringList, checked);
        QFETCH(QString, entries);
        QFETCH(int, saaWordB);
        QFETCH(int, lmWord);

        // The chip is set before the selector under test. In the ScrollBar10 rows both lines
        // address the same bar, so lm has to agree with position there, as it does in the two
        // rows.
        bar(QStringLiteral("ScrollBar10"))->setValue(lm ? 2 : 1);
        bar(selector)->setValue(position);
        const QStringList &boxes = SelectorBoxes().at(selector);
        for (const QString &n : boxes) {
            box(n)->setChecked(true);
        }
        // One tick is enough, because boxes, entries and words all come from the selector
        // positions read in this same tick. The chip flags SaaSelected and LmSelected lag behind
        // and are left to other tests.
        tick();

        QCOMPARE(checkedAmong(boxes), checked);
        QCOMPARE(bitBufferEntries1To10(), entries);
        QCOMPARE(TunerState.SaaWordB, saaWordB);
        QCOMPARE(TunerState.LmControlWord, lmWord);
        // Edit10 shows the word in decimal: band 10 with 0xB0000 reads "720896".
        QCOMPARE(m_form->Edit10->text(), QString::number(lmWord));
        QVERIFY(m_form->KBcontrol->isChecked());
        QVERIFY(!m_form->LMT0->isChecked());
        QVERIFY(!m_form->LMT1->isChecked());
        // isHidden() reports the widget's own state. isVisible() would be false for any child
        // here, since this test doesn't show the window.
        QCOMPARE(m_form->ScrewPanel9->isHidden(), !lm);
    }

    void selectorCaptions_data() {
        QTest::addColumn<QString>("selector");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("caption");

        QTest::newRow("S 1") << "ScrollBar9" << 1 << "Label32"
                             << "AM";
        QTest::newRow("S 2") << "ScrollBar9" << 2 << "Label32"
                             << "FM";
        QTest::newRow("range 1") << "ScrollBar6" << 1 << "Label42"
                                 << "Frequenz in KHz";
        QTest::newRow("range 2") << "ScrollBar6" << 2 << "Label42"
                                 << "Frequenz in MHz";
    }

    void selectorCaptions() {
        QFETCH(QString, selector);
        QFETCH(int, position);
        QFETCH(QString, label);
        QFETCH(QString, caption);

        // 3 - position is the other of the two positions, 1 for 2 and 2 for 1. Ticking there first
        // makes the caption change in the second tick, so a row can't pass on a caption that was
        // there from the start.
        bar(selector)->setValue(3 - position);
        tick();
        bar(selector)->setValue(position);
        tick();
        QCOMPARE(m_form->findChild<QLabel *>(label)->text(), caption);
    }

    // The boxes left to the user (BRM, SLA, SB2) go into word B as they stand.
    void userBoxesGoIntoWordB() {
        tick();
        QCOMPARE(TunerState.SaaWordB, DesignWordB);
        // Together these two boxes are worth 16 + 128 = 144 in word B. No selector lists them, so
        // the tick reads them and must leave them as set, which the check on BRM below confirms.
        m_form->BRM->setChecked(false);
        m_form->SLA->setChecked(false);
        tick();
        QCOMPARE(TunerState.SaaWordB, DesignWordB - 16 - 128);
        QVERIFY(!m_form->BRM->isChecked());
        // Together with a charge-pump position: CP2 and CP1 add 3072.
        bar(QStringLiteral("ScrollBar4"))->setValue(4);
        tick();
        // The user bits and the selector bits add up independently: 144 less for the two cleared
        // boxes, 3072 more for the charge pump.
        QCOMPARE(TunerState.SaaWordB, DesignWordB - 16 - 128 + 2048 + 1024);
    }

    // ------------------------------------------------------------ tick order

    void firstAndSecondTick() {
        const QString designBand = m_form->Label9->text();
        const QString designLed = m_form->LEDDisplay1->text();
        tick();
        // The first tick reads Edit2 "0": the receiver is at -455 kHz.
        QCOMPARE(m_form->LEDDisplay1->text(), designLed);
        QCOMPARE(m_form->Label9->text(), designBand);
        QCOMPARE(TunerState.StepKHz, 0);
        QCOMPARE(m_form->LEDMeter1->position(), 0);
        QCOMPARE(TunerState.IfKHz, 455);
        // Both chip boxes were unchecked when it began.
        QCOMPARE(TunerState.SaaSelected, 0);
        QCOMPARE(TunerState.LmSelected, 0);
        QCOMPARE(TunerState.FrameParams.wordCount, 0);
        QCOMPARE(m_form->Edit12->text(), QStringLiteral("0"));
        // Edit11 shows VcoKHz as it was when the tick began. The slider's 955 arrives later in the
        // tick, so it is seen in VcoKHz and Edit2 now and in Edit11 on the next tick.
        QCOMPARE(m_form->Edit11->text(), QStringLiteral("0"));
        QCOMPARE(TunerState.SaaWordB, DesignWordB);
        QVERIFY(m_form->ScrewPanel9->isHidden());
        QCOMPARE(m_form->Label42->text(), QStringLiteral("Frequenz in KHz"));
        QCOMPARE(TunerState.VcoKHz, 955);
        QCOMPARE(m_form->Edit2->text(), QStringLiteral("955"));

        tick();
        QCOMPARE(TunerState.SaaSelected, 1);
        QCOMPARE(TunerState.LmSelected, 0);
        QCOMPARE(m_form->Edit12->text(), QStringLiteral("2"));
        QCOMPARE(m_form->Edit13->text(), QStringLiteral("16"));
        QCOMPARE(m_form->Edit14->text(), QStringLiteral("0"));
        QCOMPARE(m_form->Edit15->text(), QStringLiteral("1"));
        QCOMPARE(m_form->Edit11->text(), QStringLiteral("955"));
        // Edit2 now holds the 955 written by the first tick, so the received frequency is 955 -
        // 455 = 500. The meter stays at 0 because 955 - 1055 is negative.
        QCOMPARE(m_form->LEDDisplay1->text(), QStringLiteral("00000500"));
        QCOMPARE(m_form->Label9->text(), QStringLiteral("AM - Mittelwelle"));
        QCOMPARE(TunerState.StepKHz, 9);
        QCOMPARE(m_form->LEDMeter1->position(), 0);
    }

    void sliderShowsOneTickLater() {
        tick(2);
        bar(QStringLiteral("ScrollBar1"))->setValue(1555);
        // This tick still calculates with 955 from Edit2 and writes 1555 there at its end. The
        // next one shows 1555 - 455 = 1100 on the display and 1555 - 1055 = 500 on the meter.
        tick();
        QCOMPARE(m_form->Edit2->text(), QStringLiteral("1555"));
        QCOMPARE(TunerState.VcoKHz, 1555);
        QCOMPARE(m_form->LEDDisplay1->text(), QStringLiteral("00000500"));
        tick();
        QCOMPARE(m_form->LEDDisplay1->text(), QStringLiteral("00001100"));
        QCOMPARE(m_form->Label9->text(), QStringLiteral("AM - Mittelwelle"));
        QCOMPARE(m_form->LEDMeter1->position(), 500);
    }

    // The meter shows Edit2 - 1055 whatever the IF, held within 0 to 1000.
    void meter_data() {
        QTest::addColumn<int>("slider");
        QTest::addColumn<QString>("ifText");
        QTest::addColumn<int>("meter");

        // The rows stand on both sides of each limit: 1055 gives 0 and 1056 gives 1, 2054 gives
        // 999 and 2055 gives 1000. The two odd IF rows prove that Edit4 has no part in it.
        QTest::newRow("0") << 0 << "455" << 0;
        QTest::newRow("955") << 955 << "455" << 0;
        QTest::newRow("1055") << 1055 << "455" << 0;
        QTest::newRow("1056") << 1056 << "455" << 1;
        QTest::newRow("1555 IF 10700") << 1555 << "10700" << 500;
        QTest::newRow("2054") << 2054 << "455" << 999;
        QTest::newRow("2055") << 2055 << "455" << 1000;
        QTest::newRow("30455 IF 0") << 30455 << "0" << 1000;
    }

    void meter() {
        QFETCH(int, slider);
        QFETCH(QString, ifText);
        QFETCH(int, meter);

        // Brings the meter to 500 first, so that rows expecting 0 or 1000 need it to move rather
        // than pass on its starting position.
        bar(QStringLiteral("ScrollBar1"))->setValue(1555);
        tick(2);
        m_form->Edit4->setText(ifText);
        bar(QStringLiteral("ScrollBar1"))->setValue(slider);
        // Two ticks: the first copies the slider into Edit2, the second reads Edit2 and sets the
        // meter.
        tick(2);
        QCOMPARE(m_form->LEDMeter1->position(), meter);
    }

    void intermediateFrequencyField() {
        tick(2);
        m_form->Edit4->setText(QStringLiteral("450"));
        // Unlike the slider, Edit4 acts within the same tick, since it is read before the display
        // is set: 955 - 450 = 505.
        tick();
        QCOMPARE(TunerState.IfKHz, 450);
        QCOMPARE(m_form->LEDDisplay1->text(), QStringLiteral("00000505"));
        // An empty field counts as 455 and is not filled in, so the value in use can differ from
        // what the field shows.
        m_form->Edit4->clear();
        tick();
        QCOMPARE(TunerState.IfKHz, 455);
        QCOMPARE(m_form->LEDDisplay1->text(), QStringLiteral("00000500"));
        QCOMPARE(m_form->Edit4->text(), QString()); // empty stays empty
    }

    // With an IF of 10700 the display holds while VCO - IF is 55 or less.
    void displayHoldsAtOrBelow55() {
        tick(2);
        QCOMPARE(m_form->LEDDisplay1->text(), QStringLiteral("00000500"));
        m_form->Edit4->setText(QStringLiteral("10700"));
        // 10755 - 10700 = 55 is the last value that holds, so the old 500 remains. 10756 gives 56
        // and is shown. 10700 gives 0 and holds again, now at 56, the last value shown.
        bar(QStringLiteral("ScrollBar1"))->setValue(10755);
        tick(2);
        QCOMPARE(TunerState.IfKHz, 10700);
        QCOMPARE(m_form->LEDDisplay1->text(), QStringLiteral("00000500"));
        bar(QStringLiteral("ScrollBar1"))->setValue(10756);
        tick(2);
        QCOMPARE(m_form->LEDDisplay1->text(), QStringLiteral("00000056"));
        bar(QStringLiteral("ScrollBar1"))->setValue(10700);
        tick(2);
        QCOMPARE(m_form->LEDDisplay1->text(), QStringLiteral("00000056"));
    }

    // From 3000 kHz down to 50 kHz: caption, step and button captions stay.
    void bandJumpBelow100Keeps() {
        // 3455 - 455 = 3000, which lies in the caption's band and has a step of 5. The third tick
        // is more than the slider needs and checks that the state holds.
        bar(QStringLiteral("ScrollBar1"))->setValue(3455);
        tick(3);
        QCOMPARE(m_form->Label9->text(), QStringLiteral("Zwischenbereich 2495-3200 Khz"));
        QCOMPARE(TunerState.StepKHz, 5);
        // 505 - 455 = 50, below the limit for updating the display, so everything derived from the
        // received frequency stays at 3000 although the slider has moved.
        bar(QStringLiteral("ScrollBar1"))->setValue(505);
        tick(3);
        QCOMPARE(m_form->LEDDisplay1->text(), QStringLiteral("00003000"));
        QCOMPARE(m_form->Label9->text(), QStringLiteral("Zwischenbereich 2495-3200 Khz"));
        QCOMPARE(TunerState.StepKHz, 5);
        QCOMPARE(m_form->Button13->text(), QStringLiteral("+5"));
        QCOMPARE(m_form->Button14->text(), QStringLiteral("-5"));
    }

    void clickedBitBoxIsUndone_data() {
        QTest::addColumn<int>("testOutput");
        QTest::addColumn<bool>("stays");
        QTest::newRow("no test output") << 1 << false;
        QTest::newRow("reference out") << 2 << false;
        // Positions 3 and 4 set T0 themselves, so the clicked state agrees with the selector and
        // stays. Positions 1 and 2 leave T0 clear and the tick takes the click back.
        QTest::newRow("15-bit divider") << 3 << true;
        QTest::newRow("lock flag") << 4 << true;
    }

    void clickedBitBoxIsUndone() {
        QFETCH(int, testOutput);
        QFETCH(bool, stays);

        bar(QStringLiteral("ScrollBar7"))->setValue(testOutput);
        tick(2);
        // Clearing the box first makes the click check it in all four rows, including those where
        // the selector had already checked it.
        m_form->T0->setChecked(false);
        QTest::mouseClick(m_form->T0, Qt::LeftButton);
        QVERIFY(m_form->T0->isChecked());
        tick();
        QCOMPARE(m_form->T0->isChecked(), stays);
    }

    void chipSelectorReachesFlagsOneTickLate() {
        tick(2);
        bar(QStringLiteral("ScrollBar10"))->setValue(2);
        // The first tick after the change rewrites the chip boxes, the panel and word B. The frame
        // fields still describe the SAA1057, because they come from flags read at the start of the
        // tick, before the boxes changed.
        tick();
        QVERIFY(m_form->LM7001->isChecked());
        QVERIFY(!m_form->SAA1057->isChecked());
        QVERIFY(!m_form->ScrewPanel9->isHidden());
        QCOMPARE(TunerState.SaaWordB, 0);
        QCOMPARE(m_form->Edit10->text(), QStringLiteral("0"));
        // The flags still name the SAA1057 for this tick.
        QCOMPARE(TunerState.SaaSelected, 1);
        QCOMPARE(TunerState.LmSelected, 0);
        QCOMPARE(m_form->Edit13->text(), QStringLiteral("16"));

        // Now the flags are read from the rewritten boxes, and Edit12 to Edit15 switch together
        // from 2, 16, 0, 1 to 1, 20, 10, 24. Code relying on the flags must allow for this
        // one-tick lag.
        tick();
        QCOMPARE(TunerState.SaaSelected, 0);
        QCOMPARE(TunerState.LmSelected, 1);
        QCOMPARE(m_form->Edit12->text(), QStringLiteral("1"));
        QCOMPARE(m_form->Edit13->text(), QStringLiteral("20"));
        QCOMPARE(m_form->Edit14->text(), QStringLiteral("10"));
        QCOMPARE(m_form->Edit15->text(), QStringLiteral("24"));

        bar(QStringLiteral("ScrollBar9"))->setValue(2);
        tick();
        QCOMPARE(TunerState.LmControlWord, 8388608);
        QCOMPARE(m_form->Edit10->text(), QStringLiteral("8388608"));

        // Back to the SAA1057: the LM7001 word keeps its last value.
        bar(QStringLiteral("ScrollBar10"))->setValue(1);
        bar(QStringLiteral("ScrollBar9"))->setValue(1);
        // The bit entries go back to zero while the word and Edit10 keep 0x800000. With the
        // SAA1057 chosen, BitBuffer and LmControlWord can therefore disagree.
        tick();
        QVERIFY(m_form->ScrewPanel9->isHidden());
        QCOMPARE(TunerState.SaaWordB, DesignWordB);
        QCOMPARE(TunerState.LmControlWord, 8388608);
        QCOMPARE(m_form->Edit10->text(), QStringLiteral("8388608"));
        QCOMPARE(bitBufferEntries1To10(), QStringLiteral("0000000000"));
    }

    // A click on a chip box reaches the flags for one tick and is then undone.
    void clickedChipBoxLastsOneTick() {
        tick(2);
        // Sets the box without touching ScrollBar10. The flags are read first, so for one tick
        // both chips count as selected; then the selector step unchecks the box and the next tick
        // clears the flag.
        m_form->LM7001->setChecked(true);
        tick();
        QCOMPARE(TunerState.SaaSelected, 1);
        QCOMPARE(TunerState.LmSelected, 1);
        QCOMPARE(m_form->Edit13->text(), QStringLiteral("20")); // the LM7001 row wins
        QVERIFY(!m_form->LM7001->isChecked());
        tick();
        QCOMPARE(TunerState.LmSelected, 0);
        QCOMPARE(m_form->Edit13->text(), QStringLiteral("16"));
    }

    // A handler may leave VcoKHz beyond the slider's range; Edit11 shows it
    // once, then the slider wins.
    void vcoFieldShowsTheValueBeforeTheTick() {
        tick(2);
        TunerState.VcoKHz = 40000;
        // The slider holds the value at its maximum, 30455. The tick shows the old 40000 in Edit11
        // before it copies 30455 into VcoKHz and Edit2.
        bar(QStringLiteral("ScrollBar1"))->setValue(40000);
        tick();
        QCOMPARE(m_form->Edit11->text(), QStringLiteral("40000"));
        QCOMPARE(TunerState.VcoKHz, 30455);
        QCOMPARE(m_form->Edit2->text(), QStringLiteral("30455"));
        tick();
        QCOMPARE(m_form->Edit11->text(), QStringLiteral("30455"));
        // The band follows in the second tick from 30455 - 455 = 30000, which is the upper end
        // named in the caption.
        QCOMPARE(m_form->Label9->text(), QStringLiteral("Zwischenbereich 26100-30000"));
    }

    // A lit line button sets its flag; an unlit one leaves it alone.
    void manualLineFlags() {
        struct Line {
            LEDButton *button;
            // A pointer to member lets one loop check three button and flag pairs;
            // TunerState.*l.flag reads or writes the field meant by the row.
            std::uint8_t TTunerState::*flag;
        };
        const Line lines[] = {{m_form->DATA1, &TTunerState::DataToggle},
                              {m_form->CLB1, &TTunerState::ClbToggle},
                              {m_form->DLEN1, &TTunerState::DlenToggle}};
        for (const Line &l : lines) {
            // The tick sets these flags but doesn't reset them, so the test has to clear the flag
            // by hand. The last comparison, button off and flag still 1, pins that down: clearing
            // is left to other code.
            TunerState.*l.flag = 0;
            l.button->setStateOn(false);
            tick();
            QCOMPARE(TunerState.*l.flag, 0);
            l.button->setStateOn(true);
            tick();
            QCOMPARE(TunerState.*l.flag, 1);
            l.button->setStateOn(false);
            tick();
            QCOMPARE(TunerState.*l.flag, 1);
        }
    }

    void clockRateFlags() {
        const QList<QRadioButton *> buttons{m_form->RadioButton1, m_form->RadioButton2,
                                            m_form->RadioButton3};
        tick();
        // The sum checks three flags at once: they are unsigned, so it is 0 only if each is 0.
        QCOMPARE(TunerState.ClockC1 + TunerState.ClockC2 + TunerState.ClockC3, 0);
        for (int i = 0; i < 3; ++i) {
            buttons[i]->setChecked(true);
            tick();
            // Unlike the line flags, these follow the buttons in both directions: once the second
            // button is chosen, ClockC1 has to be 0 again.
            QCOMPARE(TunerState.ClockC1, std::uint8_t(i == 0));
            QCOMPARE(TunerState.ClockC2, std::uint8_t(i == 1));
            QCOMPARE(TunerState.ClockC3, std::uint8_t(i == 2));
        }
    }

    // ------------------------------------------------------------ step captions

    // In the AM range the step buttons name the step a click takes once it
    // is known; in the FM range they read "+50"/"-50" on every tick.
    void stepButtonCaptions() {
        tick();
        QCOMPARE(m_form->Button13->text(), QStringLiteral("+9")); // step not known yet
        QCOMPARE(m_form->Button14->text(), QStringLiteral("-9"));
        // 2855 - 455 = 2400, where the step is 5. Two ticks are needed, since the step comes from
        // Edit2 and that gets the slider's value at the end of the first.
        bar(QStringLiteral("ScrollBar1"))->setValue(2855); // 2400 kHz received
        tick(2);
        QCOMPARE(m_form->Button13->text(), QStringLiteral("+5"));
        QCOMPARE(m_form->Button14->text(), QStringLiteral("-5"));

        bar(QStringLiteral("ScrollBar6"))->setValue(2);
        // One tick is enough here, as the FM captions depend on the range selector alone and not
        // on the received frequency.
        tick();
        QCOMPARE(m_form->Button13->text(), QStringLiteral("+50"));
        QCOMPARE(m_form->Button14->text(), QStringLiteral("-50"));
        m_form->Button13->setText(QStringLiteral("+5")); // as a click leaves it
        tick();
        QCOMPARE(m_form->Button13->text(), QStringLiteral("+50"));

        bar(QStringLiteral("ScrollBar6"))->setValue(1);
        // 1455 - 455 = 1000 has a step of 9. It differs from the 5 in force before, so the
        // captions must be worked out anew after leaving the FM range.
        bar(QStringLiteral("ScrollBar1"))->setValue(1455);
        tick(2);
        QCOMPARE(m_form->Button13->text(), QStringLiteral("+9"));
        QCOMPARE(m_form->Button14->text(), QStringLiteral("-9"));
    }

    // ------------------------------------------------------------ bad text

    void badIntermediateFrequency_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("good");
        QTest::addColumn<int>("ifKHz");

        QTest::newRow("450") << "450" << true << 450;
        QTest::newRow("leading blanks") << "  450" << true << 450;
        QTest::newRow("sign") << "+450" << true << 450;
        // A negative IF counts as a number and raises the received frequency: 955 - (-45) = 1000,
        // shown as "00001000".
        QTest::newRow("negative") << "-45" << true << -45;
        QTest::newRow("empty") << "" << true << 455;
        QTest::newRow("letters") << "abc" << false << 455;
        QTest::newRow("decimal point") << "4.5" << false << 455;
        // Blanks are accepted in front but not behind, so the whole text must be read up to its
        // last character.
        QTest::newRow("trailing blank") << "450 " << false << 455;
        QTest::newRow("only a sign") << "-" << false << 455;
        // 2147483648 is 2^31, one more than a signed 32-bit number can hold. It counts as bad text
        // and must not wrap round to a negative IF.
        QTest::newRow("beyond 32 bits") << "2147483648" << false << 455;
    }

    void badIntermediateFrequency() {
        QFETCH(QString, text);
        QFETCH(bool, good);
        QFETCH(int, ifKHz);

        ModalAnswerer boxes;
        ErrorRecorder errors;
        const QColor goodText = m_form->Edit4->palette().color(QPalette::Text);

        tick(2);
        m_form->Edit4->setText(text);
        // The text stays in the field and is read again by each of these ticks, so a message box
        // per tick would show up in the counts at the end.
        tick(5);
        QCOMPARE(TunerState.IfKHz, ifKHz);
        QCOMPARE(m_form->Edit4->text(), text); // the user's text is left for them to mend
        // Red text marks a bad field. Comparing with !good checks both ways: bad text turns red,
        // and good or empty text does not.
        QCOMPARE(m_form->Edit4->palette().color(QPalette::Text) == Qt::red, !good);
        // The tick went on to its end.
        QCOMPARE(m_form->Edit2->text(), QStringLiteral("955"));
        QCOMPARE(m_form->LEDDisplay1->text(), QString::asprintf("%08d", 955 - ifKHz));

        // Mending the text must restore the very colour recorded at the start, within one tick.
        m_form->Edit4->setText(QStringLiteral("455"));
        tick();
        QCOMPARE(TunerState.IfKHz, 455);
        QCOMPARE(m_form->Edit4->palette().color(QPalette::Text), goodText);

        QCOMPARE(boxes.count(), 0);
        QCOMPARE(errors.texts(), QStringList());
    }

    // Text typed into Edit2 is read once by the next tick, which then writes
    // the slider's value back.
    void typedVcoField_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("led");

        // 5455 - 455 = 5000 appears for a single tick. The slider has not moved, so its 955
        // overwrites the typed text and the display is back at 500 one tick later.
        QTest::newRow("a number") << "5455"
                                  << "00005000";
        QTest::newRow("letters") << "12x"
                                 << "00000500";
        QTest::newRow("empty") << ""
                               << "00000500";
        // The text is refused, not cut off at the point: 1555 would have shown 1555 - 455 = 1100.
        QTest::newRow("decimal point") << "1555.5"
                                       << "00000500";
        QTest::newRow("beyond 32 bits") << "99999999999"
                                        << "00000500";
    }

    void typedVcoField() {
        QFETCH(QString, text);
        QFETCH(QString, led);

        ModalAnswerer boxes;
        ErrorRecorder errors;

        tick(2);
        m_form->Edit2->setText(text);
        tick();
        QCOMPARE(m_form->LEDDisplay1->text(), led);
        QCOMPARE(m_form->Edit2->text(), QStringLiteral("955"));
        tick();
        QCOMPARE(m_form->LEDDisplay1->text(), QStringLiteral("00000500"));
        QCOMPARE(boxes.count(), 0);
        QCOMPARE(errors.texts(), QStringList());
    }

    // ------------------------------------------------------------ stillness

    // Rewriting a field with its own text would put the cursor at the end and
    // drop the undo history of a user working in it.
    void idleTickLeavesFieldsAsTheUserHasThem() {
        // Gives start-up time to settle: the first two ticks still change several of these fields,
        // and a real change of text would move the cursor.
        tick(3);
        QList<QLineEdit *> fields{m_form->Edit2,  m_form->Edit10, m_form->Edit11,
                                  m_form->Edit12, m_form->Edit13, m_form->Edit15};
        for (QLineEdit *e : fields) {
            // QLineEdit::setText() puts the cursor at the end even if the text is the same. With
            // the cursor at 0 in a field that holds text, such a call is noticed without any
            // change signal.
            e->setCursorPosition(0);
        }
        tick(2);
        for (QLineEdit *e : fields) {
            QVERIFY2(e->cursorPosition() == 0, qPrintable(e->objectName()));
        }
    }

    void idleWindowStaysStill() {
        m_form->show();
        // Qt paints a window only while it is exposed. Without this wait the paint check could
        // pass just because nothing was being drawn yet.
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
        tick(3);
        // Lets the paints still pending from showing the window and from the first ticks run off
        // before anything is counted.
        QTest::qWait(50);

        // Every change signal a tick could fire by assigning a value again.
        int changes = 0;
        QStringList changed;
        for (QAbstractButton *b : m_form->findChildren<QAbstractButton *>()) {
            // The lambda counts and also keeps the object's name, so a failed comparison tells
            // which widget was written to.
            connect(b, &QAbstractButton::toggled, this,
                    [&, b] { ++changes, changed << b->objectName(); });
        }
        for (QLineEdit *e : m_form->findChildren<QLineEdit *>()) {
            connect(e, &QLineEdit::textChanged, this,
                    [&, e] { ++changes, changed << e->objectName(); });
        }
        for (QScrollBar *s : m_form->findChildren<QScrollBar *>()) {
            connect(s, &QScrollBar::valueChanged, this,
                    [&, s] { ++changes, changed << s->objectName(); });
        }
        connect(m_form->LEDDisplay1, &LEDDisplay::changed, this,
                [&] { ++changes, changed << "LEDDisplay1"; });
        connect(m_form->LEDMeter1, &LEDMeter::positionChanged, this,
                [&] { ++changes, changed << "LEDMeter1"; });

        PaintCounter paints(m_form->SRClock1);
        for (int i = 0; i < 50; ++i) {
            tick();
            // Paint requests are queued and merged until events are processed. Doing so after each
            // tick delivers the paints a tick asks for before the next tick adds its own.
            QCoreApplication::processEvents();
        }
        QTest::qWait(50);
        QCOMPARE(paints.painted(), QStringList());
        // The list is compared before the number, so that a failure prints the names rather than
        // just a count.
        QCOMPARE(changed, QStringList());
        QCOMPARE(changes, 0);
        QVERIFY(m_bus->recorder.events().empty()); // no port access
    }

    // The counter does see a real change: CP2 lies in the part of the window
    // that the scroll area shows at the restored size.
    void changedSelectorRepaintsItsBoxes() {
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
        tick(3);
        // Without this pause a late paint from showing the window could cover CP2 and make the
        // test pass with no help from the selector.
        QTest::qWait(50);
        PaintCounter paints(m_form->SRClock1);
        // Position 4 checks CP2 and CP1. One tick carries it into the boxes, and the wait below
        // lets the resulting paints arrive at the counter.
        bar(QStringLiteral("ScrollBar4"))->setValue(4);
        tick();
        QTest::qWait(50);
        const QStringList painted = paints.painted();
        // Asks for at least one paint of CP2 and not for an exact list, as the widgets around it
        // may repaint too.
        QVERIFY2(!painted.filter(QRegularExpression(QStringLiteral("^CP2 "))).isEmpty(),
                 qPrintable(painted.join(", ")));
        QVERIFY(m_bus->recorder.events().empty());
    }
};

QTEST_MAIN(TestRefresh)
#include "tst_refresh.moc"
