// SPDX-License-Identifier: GPL-3.0-or-later

// Tuning from the keyboard and the mouse wheel: each key and each wheel
// notch does what its button does, through the same handler, and reaches the
// chip as that button's frame; a text field keeps its keys.
#include "app/Form1.h"
#include "app/KeyboardTuning.h"
#include "app/Scanner.h"
#include "app/widgets/LEDDisplay.h"
#include "app/widgets/LiteralHints.h"
#include "controls/KeypadEntry.h"
#include "support/ChipWords.h"
#include "support/ErrorSinkGuard.h"
#include "support/WindowFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QWheelEvent>

#include <optional>

// Every test opens a fresh window, sends synthetic key, wheel or mouse events straight to a
// widget, and then compares what the bus recorder decoded with TunerState and the controls. Most
// slots are table-driven: the function ending in _data fills the rows, and its partner runs once
// for each row.
class TestKeyboard : public QObject, private WindowFixture {
    Q_OBJECT

    std::optional<ErrorRecorder> m_errors;

    // findChild searches descendants only and would not return the panel itself, so Content is
    // answered by hand. An unknown name gives null, which the callers check before using the
    // widget.
    QWidget *control(const QString &name) {
        if (name == QLatin1String("Content")) {
            return m_form->Content;
        }
        return m_form->Content->findChild<QWidget *>(name);
    }
    // The design tuning seen by two ticks: VCO 955, receiver 500 kHz, band
    // step 9.
    void openAtDesign() {
        QVERIFY(openWindow({.exposed = true, .ticks = 2}));
        // Keyboard focus only takes effect in an active window, so the wait must finish before
        // focus() is called; otherwise QApplication::focusWidget() would not report the chosen
        // control.
        m_form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    }
    // The check at the end makes a control that refuses the focus fail here, rather than later as
    // a key that seems to do nothing.
    void focus(QWidget *w) {
        w->setFocus(Qt::OtherFocusReason);
        QCOMPARE(QApplication::focusWidget(), w);
    }
    // The angle is in eighths of a degree, so 120 is one 15 degree notch, positive when turned
    // away from the user. The pixel delta stays empty and there is no scroll phase, as with an
    // ordinary mouse wheel. The event is delivered synchronously, so its effect can be read right
    // after the call.
    void turnWheel(QWidget *over, int angle, Qt::KeyboardModifiers modifiers) {
        const QPointF at(over->width() / 2.0, over->height() / 2.0);
        QWheelEvent e(at, over->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton,
                      modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(over, &e);
    }

  private slots:
    // Runs before each data row, so errors from one row cannot leak into the next. The recorder is
    // in place before the test body opens its window and is dropped before the window closes.
    void init() { m_errors.emplace(); }
    void cleanup() {
        m_errors.reset();
        closeWindow();
    }

    void keysTune_data();
    void keysTune();
    void keypadFromKeys_data();
    void keypadFromKeys();
    void wheelTunes_data();
    void wheelTunes();
    void escapeStopsScan();
    void sliderFineTuning_data();
    void sliderFineTuning();
    void toolTipsNameTheirKeys_data();
    void toolTipsNameTheirKeys();
};

void TestKeyboard::keysTune_data() {
    QTest::addColumn<QString>("focused"); // the control with the keyboard
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    // An empty list means that the key must not tune at all; then the tuning has to stay at 955.
    QTest::addColumn<QList<int>>("wordsA"); // SAA1057 words A sent
    QTest::addColumn<QString>("plusCaption");

    const QList<int> none;
    QTest::newRow("Up on +1") << "Button9" << int(Qt::Key_Up) << 0 << QList<int>{956} << "+9";
    QTest::newRow("Right on the slider")
        << "ScrollBar1" << int(Qt::Key_Right) << 0 << QList<int>{956} << "+9";
    QTest::newRow("Down on a memory")
        << "Button38" << int(Qt::Key_Down) << 0 << QList<int>{954} << "+9";
    QTest::newRow("Left on the slider")
        << "ScrollBar1" << int(Qt::Key_Left) << 0 << QList<int>{954} << "+9";
    // Page keys move by the band step: 955 + 9 = 964, and Page Down gives 955 - 9 = 946. Arrow
    // keys move by 1.
    QTest::newRow("Page Up on Go")
        << "C_und_F" << int(Qt::Key_PageUp) << 0 << QList<int>{964} << "+9";
    QTest::newRow("Page Down on the panel")
        << "Content" << int(Qt::Key_PageDown) << 0 << QList<int>{946} << "+9";
    // From here on no frame may go out: the text controls keep the arrow and page keys for
    // themselves, and keys held with Ctrl or Alt are no tuning keys.
    QTest::newRow("Up in the VCO field") << "Edit2" << int(Qt::Key_Up) << 0 << none << "+9";
    QTest::newRow("Page Up in the listing")
        << "Listing1" << int(Qt::Key_PageUp) << 0 << none << "+9";
    QTest::newRow("Down in the file name") << "Edit9" << int(Qt::Key_Down) << 0 << none << "+9";
    QTest::newRow("Ctrl+Up") << "Button9" << int(Qt::Key_Up) << int(Qt::ControlModifier) << none
                             << "+9";
    QTest::newRow("Alt+Page Up") << "Button9" << int(Qt::Key_PageUp) << int(Qt::AltModifier) << none
                                 << "+9";
}

void TestKeyboard::keysTune() {
    QFETCH(QString, focused);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QList<int>, wordsA);
    QFETCH(QString, plusCaption);

    openAtDesign();
    QWidget *w = control(focused);
    QVERIFY(w);
    focus(w);
    const QString fieldBefore = m_form->Edit2->text();
    QTest::keyClick(w, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

    // Nothing is cleared after the window opens, so the comparison covers everything recorded up
    // to this point. An extra or repeated word fails the row as surely as a wrong one.
    const ChipWords words = decode(m_bus->recorder.events());
    QCOMPARE(words.saaA, wordsA);
    QCOMPARE(TunerState.VcoKHz, wordsA.isEmpty() ? 955 : wordsA.last());
    QCOMPARE(m_form->ScrollBar1->value(), TunerState.VcoKHz);
    QCOMPARE(m_form->Button13->text(), plusCaption);
    QCOMPARE(m_errors->texts(), QStringList());
    // Only the line edits are compared by text; Listing1 is no QLineEdit, so the cast would give
    // null for it.
    if (focused == QLatin1String("Edit2") || focused == QLatin1String("Edit9")) {
        QCOMPARE(qobject_cast<QLineEdit *>(w)->text(), focused == QLatin1String("Edit2")
                                                           ? fieldBefore
                                                           : QStringLiteral("Frequenzlisten_Name"));
    }
}

void TestKeyboard::keypadFromKeys_data() {
    QTest::addColumn<QString>("typed"); // digits, 'b' for Backspace, 'e' for Enter
    QTest::addColumn<QString>("entry"); // Label1 at the end
    QTest::addColumn<QList<int>>("lmVco");

    QTest::newRow("digits") << "1500"
                            << "1500" << QList<int>{};
    // The b removes the 9 just typed, which leaves 1500. On an empty entry it has no effect, so
    // "bb1" ends as 1.
    QTest::newRow("backspace takes back one digit") << "15009b"
                                                    << "1500" << QList<int>{};
    QTest::newRow("backspace on nothing") << "bb1"
                                          << "1" << QList<int>{};
    // The LM7001 value is compared in its low ten bits: 1500 + 455 = 1955, and 1955 - 1024 = 931.
    // Go also uses up the entry, so the label ends empty.
    QTest::newRow("enter tunes") << "1500e"
                                 << "" << QList<int>{(1500 + 455) & 0x3FF};
    QTest::newRow("enter after backspace") << "15009be"
                                           << "" << QList<int>{(1500 + 455) & 0x3FF};
    QTest::newRow("enter on nothing") << "e"
                                      << "" << QList<int>{};
}

void TestKeyboard::keypadFromKeys() {
    QFETCH(QString, typed);
    QFETCH(QString, entry);
    QFETCH(QList<int>, lmVco);

    openAtDesign();
    // All keys go to calc5, whichever digit is typed. This proves that the digit comes from the
    // key and not from the focused button, and that Enter means Go there: if it pressed calc5, the
    // entry would not end empty.
    focus(m_form->calc5);
    for (QChar c : typed) {
        const Qt::Key key = c == u'b'   ? Qt::Key_Backspace
                            : c == u'e' ? Qt::Key_Return
                                        : Qt::Key(Qt::Key_0 + c.digitValue());
        QTest::keyClick(m_form->calc5, key, Qt::NoModifier);
    }
    QCOMPARE(m_form->Label1->text(), entry);
    QCOMPARE(KeypadEntry.text(), entry);
    const ChipWords words = decode(m_bus->recorder.events());
    QCOMPARE(words.lmVco, lmVco);
    // The keypad's Go tunes the selected chip, the SAA1057 at the design.
    QCOMPARE(words.saaA, lmVco.isEmpty() ? QList<int>{} : QList<int>{1500 + 455});
}

void TestKeyboard::wheelTunes_data() {
    QTest::addColumn<QString>("over");
    QTest::addColumn<QList<int>>("angles"); // eighths of a degree, one event each
    QTest::addColumn<bool>("ctrl");
    QTest::addColumn<QList<int>>("wordsA");

    QTest::newRow("display up") << "LEDDisplay1" << QList<int>{120} << false << QList<int>{964};
    QTest::newRow("display down") << "LEDDisplay1" << QList<int>{-120} << false << QList<int>{946};
    QTest::newRow("slider up") << "ScrollBar1" << QList<int>{120} << false << QList<int>{964};
    // One event of two notches must give two separate steps, each with its own frame: 955 - 9 =
    // 946, then 946 - 9 = 937.
    QTest::newRow("slider two notches at once")
        << "ScrollBar1" << QList<int>{-240} << false << QList<int>{946, 937};
    QTest::newRow("ctrl on the display")
        << "LEDDisplay1" << QList<int>{120} << true << QList<int>{956};
    QTest::newRow("ctrl on the slider down")
        << "ScrollBar1" << QList<int>{-120} << true << QList<int>{954};
    // Angles accumulate across events: the third 40 completes 120 and gives one step to 964. The
    // fourth leaves a remainder of 40, which must not cause a second step.
    QTest::newRow("fine wheel adds up to a notch")
        << "LEDDisplay1" << QList<int>{40, 40, 40, 40} << false << QList<int>{964};
    QTest::newRow("half a notch does nothing")
        << "LEDDisplay1" << QList<int>{60} << false << QList<int>{};
    // Away from the display and the slider the wheel must not tune.
    QTest::newRow("over the listing") << "Listing1" << QList<int>{120} << false << QList<int>{};
    QTest::newRow("over a memory button") << "Button38" << QList<int>{120} << false << QList<int>{};
}

void TestKeyboard::wheelTunes() {
    QFETCH(QString, over);
    QFETCH(QList<int>, angles);
    QFETCH(bool, ctrl);
    QFETCH(QList<int>, wordsA);

    openAtDesign();
    QWidget *w = control(over);
    QVERIFY(w);
    for (int angle : angles) {
        turnWheel(w, angle, ctrl ? Qt::ControlModifier : Qt::NoModifier);
    }
    QCOMPARE(decode(m_bus->recorder.events()).saaA, wordsA);
    // The slider moves with the tuning only, never by the wheel's own scroll.
    QCOMPARE(m_form->ScrollBar1->value(), wordsA.isEmpty() ? 955 : wordsA.last());
}

// The key goes to a memory button, so Escape has to work from a control that has nothing to do
// with scanning. The check before the key makes sure there is a scan to stop.
void TestKeyboard::escapeStopsScan() {
    openAtDesign();
    m_form->scanner().start(ScanMode::Up);
    QVERIFY(m_form->scanner().active());
    QTest::keyClick(m_form->Button38, Qt::Key_Escape);
    QVERIFY(!m_form->scanner().active());
}

void TestKeyboard::sliderFineTuning_data() {
    QTest::addColumn<QList<int>>("moves");  // pixels from the thumb's middle, one move each
    QTest::addColumn<QList<bool>>("shift"); // Shift held during each move
    // The expected value is relative to a base read during the drag, so it does not depend on how
    // many kHz a plain pixel is worth. Rows marked coarse ignore it.
    QTest::addColumn<int>("kHz");     // the change since the grip, or the last move without Shift
    QTest::addColumn<bool>("coarse"); // the end is the plain drag's, not a fine one

    QTest::newRow("shift: one kHz a pixel")
        << QList<int>{1, 2, 5} << QList<bool>{true, true, true} << 5 << false;
    QTest::newRow("shift: back to the left") << QList<int>{-3} << QList<bool>{true} << -3 << false;
    // Shift arrives at pixel 4, which only sets a new starting point; pixel 6 lies two further,
    // hence 2 kHz and not 6.
    QTest::newRow("shift taken mid-drag")
        << QList<int>{0, 4, 6} << QList<bool>{false, true, true} << 2 << false;
    QTest::newRow("without shift the thumb follows the mouse")
        << QList<int>{5} << QList<bool>{false} << 0 << true;
}

void TestKeyboard::sliderFineTuning() {
    QFETCH(QList<int>, moves);
    QFETCH(QList<bool>, shift);
    QFETCH(int, kHz);
    QFETCH(bool, coarse);

    openAtDesign();
    QScrollBar *bar = m_form->ScrollBar1;
    // The thumb's place depends on style, range and value. QScrollBar::initStyleOption is
    // protected, so the option is filled by hand with the bar's own numbers.
    QStyleOptionSlider opt;
    opt.initFrom(bar);
    opt.orientation = bar->orientation();
    opt.minimum = bar->minimum();
    opt.maximum = bar->maximum();
    opt.sliderPosition = bar->sliderPosition();
    opt.sliderValue = bar->value();
    opt.singleStep = bar->singleStep();
    opt.pageStep = bar->pageStep();
    opt.subControls = QStyle::SC_All;
    const QRect thumb =
        bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider, bar);
    const QPoint grip = thumb.center();
    // The press must land on the thumb, because one in the groove would page the bar instead of
    // starting a drag. The next line confirms the grip.
    QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, grip);
    QVERIFY(bar->isSliderDown());
    int base = bar->value();
    for (qsizetype i = 0; i < moves.size(); ++i) {
        const QPointF at = grip + QPoint(moves.at(i), 0);
        // The events are built by hand because QTest::mouseMove takes no modifiers. In a move, the
        // held button belongs in the buttons argument, while the button that caused the event is
        // NoButton.
        QMouseEvent move(QEvent::MouseMove, at, bar->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                         shift.at(i) ? Qt::ShiftModifier : Qt::NoModifier);
        QApplication::sendEvent(bar, &move);
        // The base follows each plain move, so a later Shift move is measured from where the
        // coarse drag left the slider.
        if (!shift.at(i)) {
            base = bar->value();
        }
    }
    // The release carries no Shift, yet the finely set value has to survive it.
    QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, grip + QPoint(moves.last(), 0));
    if (coarse) {
        // About 200 kHz a pixel: the design's drag, unchanged.
        QVERIFY2(bar->value() - 955 > 100 * moves.last(),
                 qPrintable(QString::number(bar->value())));
    } else {
        QCOMPARE(bar->value(), base + kHz);
    }
    // The slider sends nothing by itself; the refresh takes its value.
    QCOMPARE(decode(m_bus->recorder.events()).saaA, QList<int>{});
    // Timer1Timer is called directly, so the test need not wait for the timer, and the slider's
    // value must then become the tuning.
    m_form->Timer1Timer();
    QCOMPARE(TunerState.VcoKHz, bar->value());
}

void TestKeyboard::toolTipsNameTheirKeys_data() {
    QTest::addColumn<QString>("name");
    // For rows with an empty hint the contains check below always holds, so there only the exact
    // toolTip() comparison and the key text test anything.
    QTest::addColumn<QString>("hint"); // the control's own hint, which stays as designed
    QTest::addColumn<QString>("key");

    QTest::newRow("+1") << "Button9"
                        << ""
                        << "Up, Right";
    QTest::newRow("-1") << "Button12"
                        << ""
                        << "Down, Left";
    QTest::newRow("+9") << "Button13"
                        << "Typical distance of broadcasters in current band"
                        << "Page Up, mouse wheel";
    QTest::newRow("-9") << "Button14"
                        << "typical distance of broadcasters in current band"
                        << "Page Down, mouse wheel";
    QTest::newRow("keypad 7") << "calc7"
                              << ""
                              << "7";
    QTest::newRow("keypad Go") << "calc_GO"
                               << ""
                               << "Enter";
}

void TestKeyboard::toolTipsNameTheirKeys() {
    QFETCH(QString, name);
    QFETCH(QString, hint);
    QFETCH(QString, key);

    QVERIFY(openWindow());
    QWidget *w = control(name);
    QVERIFY(w);
    // The key names must not be written into the toolTip property itself; they appear only in the
    // text that LiteralHints produces for display.
    QCOMPARE(w->toolTip(), hint);
    const QString shown = LiteralHints::shownText(w);
    QVERIFY2(shown.contains(hint), qPrintable(shown));
    QVERIFY2(shown.contains(QStringLiteral("Key: ") + key), qPrintable(shown));
}

QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
