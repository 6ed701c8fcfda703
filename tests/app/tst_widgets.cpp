// SPDX-License-Identifier: GPL-3.0-or-later

// The instrument widgets as a user sees them: what each shows, which pixels
// light, and that assigning the value a widget already holds leaves it still.
#include "app/widgets/AnalogClock.h"
#include "app/widgets/ColorButton.h"
#include "app/widgets/LEDButton.h"
#include "app/widgets/LEDDisplay.h"
#include "app/widgets/LEDMeter.h"
#include "app/widgets/OvalButton.h"
#include "app/widgets/ScrewPanel.h"

#include <QSignalSpy>
#include <QTest>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>

namespace {

// qRgb gives each colour an alpha of 0xFF, and the pixels read back from an image carry alpha too,
// so a comparison with one of these holds only where the widget painted that exact colour fully
// opaque. A blended edge pixel matches none of them.
const QRgb Black = qRgb(0x00, 0x00, 0x00);
const QRgb White = qRgb(0xFF, 0xFF, 0xFF);
const QRgb Silver = qRgb(0xC0, 0xC0, 0xC0);
const QRgb Navy = qRgb(0x00, 0x00, 0x80);
const QRgb Olive = qRgb(0x80, 0x80, 0x00);
const QRgb MediumGrey = qRgb(0x80, 0x80, 0x80);
const QRgb SkyBlue = qRgb(0xA6, 0xCA, 0xF0);
const QRgb Magenta = qRgb(0xFF, 0x00, 0xFF); // never drawn by any widget: marks untouched pixels

// Counts the paints a widget gets and the repaints queued for it.
class PaintCounter : public QObject {
  public:
    // The filter sees events from this moment on, so a counter has to be made after showIdle, or
    // the paints of the first showing would count as well.
    explicit PaintCounter(QWidget *w) { w->installEventFilter(this); }
    int count = 0;

  protected:
    bool eventFilter(QObject *, QEvent *e) override {
        // update() only queues a repaint, which reaches the window as an UpdateRequest before any
        // Paint. Counting both catches a repaint at either stage, but one change may count twice,
        // so the tests ask only for zero or for more than zero.
        if (e->type() == QEvent::Paint || e->type() == QEvent::UpdateRequest) {
            ++count;
        }
        // False lets the event go on to the widget, which still paints as it would without the
        // counter.
        return false;
    }
};

// Shows the widget and waits until it has painted and gone quiet.
void showIdle(QWidget *w) {
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    // Handling one event can queue another, such as a layout followed by a repaint. Several rounds
    // let these run out, so that what is counted afterwards comes from the test's own calls.
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
    }
}

QImage renderOf(QWidget *w) {
    // One image pixel stands for one widget coordinate, which lets the tests read pixels at
    // positions taken from the widget's own rectangles.
    QImage img(w->size(), QImage::Format_ARGB32);
    img.fill(Magenta);
    // The empty flags matter: by default render() also fills in the window background, which would
    // cover the magenta. Without it, a pixel the widget does not paint stays magenta, and the
    // tests of the round shapes rely on that.
    w->render(&img, QPoint(), QRegion(), QWidget::RenderFlags());
    return img;
}

QPoint centreOf(const QPolygonF &poly) {
    // toPoint() rounds to the nearest whole pixel, so the result can be used directly as an image
    // position.
    return poly.boundingRect().center().toPoint();
}

// The segments of each character, written out as letters a..g.
QString litLetters(unsigned segments) {
    QString s;
    // Bit 0 stands for a, bit 1 for b and so on. A mask of 6 has bits 1 and 2 set and gives "bc",
    // the two strokes of the character 1.
    for (int i = 0; i < LEDDisplay::SegmentCount; ++i) {
        if ((segments >> i) & 1u) {
            s += QLatin1Char(char('a' + i));
        }
    }
    return s;
}

bool isFaint(QRgb c) {
    // Each channel must be below 48 of 255. Pure black passes too, so a test that wants a faint
    // trace actually drawn has to rule out black itself.
    return qRed(c) < 0x30 && qGreen(c) < 0x30 && qBlue(c) < 0x30;
}

using WidgetFactory = std::function<QWidget *()>;
using WidgetAction = std::function<void(QWidget *)>;

QTime frozenTime() {
    // The 250 ms leave room within the second: 600 ms more gives 10:08:37.850, still the same
    // second, while one second more gives 10:08:38.250.
    return QTime(10, 8, 37, 250);
}

} // namespace

// QFETCH and addColumn carry values by their metatype, so the function types must be declared to
// Qt. The macro specialises a Qt template and so has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(WidgetFactory)
Q_DECLARE_METATYPE(WidgetAction)

class TestWidgets : public QObject {
    Q_OBJECT

  private slots:
    // Every setter: the value already held neither repaints nor signals; a
    // new value repaints, signals once and shows in the widget's property.
    void setterRepaintsAndSignalsOnlyOnChange_data() {
        // The widgets share no setter, so each row brings its own functions: one makes the widget
        // already holding a value, one sets that value again and one sets another. An empty signal
        // means that the row checks no signal.
        QTest::addColumn<WidgetFactory>("make");
        QTest::addColumn<WidgetAction>("setSame");
        QTest::addColumn<WidgetAction>("setNew");
        QTest::addColumn<QByteArray>("signal");
        QTest::addColumn<QByteArray>("property");
        QTest::addColumn<QVariant>("newValue");

        // The row keeps a function and not a widget, so the widget is made only when the row runs.
        // The value is captured by copy because the outer call has ended by then.
        auto display = [](double v) {
            return WidgetFactory([v] {
                auto *d = new LEDDisplay;
                d->setValue(v);
                return d;
            });
        };
        auto setDisplay = [](double v) {
            return WidgetAction([v](QWidget *w) { static_cast<LEDDisplay *>(w)->setValue(v); });
        };
        QTest::newRow("display 500")
            << display(500) << setDisplay(500) << setDisplay(1100) << QByteArray(SIGNAL(changed()))
            << QByteArray("value") << QVariant(1100.0);
        // This row compares the text, so that it also shows the minus in the first digit giving
        // way to a zero: "-0000005" becomes "00000005".
        QTest::newRow("display negative")
            << display(-5) << setDisplay(-5) << setDisplay(5) << QByteArray(SIGNAL(changed()))
            << QByteArray("text") << QVariant("00000005");

        auto meter = [](int pos) {
            return WidgetFactory([pos] {
                auto *m = new LEDMeter;
                m->setPosition(pos);
                return m;
            });
        };
        auto setMeter = [](int pos) {
            return WidgetAction(
                [pos](QWidget *w) { static_cast<LEDMeter *>(w)->setPosition(pos); });
        };
        QTest::newRow("meter 500")
            << meter(500) << setMeter(500) << setMeter(1000)
            << QByteArray(SIGNAL(positionChanged(int))) << QByteArray("position") << QVariant(1000);
        // Above the range is held at 1000, which it already shows.
        QTest::newRow("meter at top, set above")
            << meter(1000) << setMeter(5000) << setMeter(0)
            << QByteArray(SIGNAL(positionChanged(int))) << QByteArray("position") << QVariant(0);

        // The row below makes a fresh LED button and takes off as the value already held, so it
        // depends on the LED starting unlit.
        auto setLed = [](bool on) {
            return WidgetAction([on](QWidget *w) { static_cast<LEDButton *>(w)->setStateOn(on); });
        };
        QTest::newRow("LED button")
            << WidgetFactory([] { return new LEDButton(Qt::red); }) << setLed(false) << setLed(true)
            << QByteArray(SIGNAL(stateChanged(bool))) << QByteArray("StateOn") << QVariant(true);

        // Setting the colour by property name lets one function serve three unrelated widget
        // classes. The "same" colour in each of their rows must be the one a new widget starts
        // with; change a default and its row has to follow.
        auto colour = [](QColor c) {
            return WidgetAction([c](QWidget *w) { w->setProperty("color", c); });
        };
        QTest::newRow("screw panel")
            << WidgetFactory([] { return new ScrewPanel; }) << colour(QColor(0xAB, 0xAB, 0xAB))
            << colour(QColor(0xA0, 0xA0, 0xA0)) << QByteArray() << QByteArray("color")
            << QVariant(QColor(0xA0, 0xA0, 0xA0));
        QTest::newRow("colour button")
            << WidgetFactory([] { return new ColorButton; }) << colour(QColor(SkyBlue))
            << colour(QColor(Qt::yellow)) << QByteArray() << QByteArray("color")
            << QVariant(QColor(Qt::yellow));
        QTest::newRow("oval button")
            << WidgetFactory([] { return new OvalButton; }) << colour(QColor(MediumGrey))
            << colour(QColor(Qt::darkCyan)) << QByteArray() << QByteArray("color")
            << QVariant(QColor(Qt::darkCyan));

        auto setTime = [](QTime t) {
            return WidgetAction([t](QWidget *w) { static_cast<AnalogClock *>(w)->showTime(t); });
        };
        // Another millisecond of the same second leaves the dial as it is.
        QTest::newRow("clock") << WidgetFactory([] {
            // With a fixed time source the reading at the start does not depend on when the test
            // runs, so setSame falls in the second already shown.
            auto *c = new AnalogClock;
            c->setTimeSource(frozenTime);
            return c;
        }) << setTime(frozenTime().addMSecs(600))
                               << setTime(frozenTime().addSecs(1)) << QByteArray()
                               << QByteArray("time") << QVariant(frozenTime().addSecs(1));
    }

    void setterRepaintsAndSignalsOnlyOnChange() {
        QFETCH(WidgetFactory, make);
        QFETCH(WidgetAction, setSame);
        QFETCH(WidgetAction, setNew);
        QFETCH(QByteArray, signal);
        QFETCH(QByteArray, property);
        QFETCH(QVariant, newValue);

        // The factory returns a widget without a parent, so the test owns it. The counter and the
        // spy are declared later and are therefore destroyed before the widget they watch.
        std::unique_ptr<QWidget> w(make());
        // A widget without a size hint of its own reports an invalid one; it gets a fixed size
        // instead, so that there is an area to paint.
        w->resize(w->sizeHint().isValid() ? w->sizeHint() : QSize(81, 73));
        showIdle(w.get());
        PaintCounter paints(w.get());
        std::unique_ptr<QSignalSpy> spy;
        // The signal is held as the string that SIGNAL() makes, the form this QSignalSpy
        // constructor expects. Rows without a signal leave the spy null, and the checks below skip
        // it.
        if (!signal.isEmpty()) {
            spy = std::make_unique<QSignalSpy>(w.get(), signal.constData());
        }
        const QVariant before = w->property(property.constData());

        setSame(w.get());
        // A repaint is only queued by the setter, so the count means something only after the
        // event loop has had its turns.
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::processEvents();
        }
        QCOMPARE(paints.count, 0);
        if (spy) {
            QCOMPARE(spy->count(), 0);
        }
        QCOMPARE(w->property(property.constData()), before);

        setNew(w.get());
        // Property and signal are checked before any event is handled, so the setter must have
        // done both by the time it returns. Only the repaint may come later, which is why it alone
        // is waited for.
        QCOMPARE(w->property(property.constData()), newValue);
        if (spy) {
            QCOMPARE(spy->count(), 1);
        }
        QTRY_VERIFY(paints.count > 0);
    }

    // A display value that moves by less than the rounding still changes the
    // value (and says so) but leaves the digits, so nothing is repainted; the
    // meter likewise between positions that light the same LED.
    void sameDigitsOrSameLedDoNotRepaint() {
        LEDDisplay display;
        display.resize(display.sizeHint());
        display.setValue(500);
        showIdle(&display);
        PaintCounter displayPaints(&display);
        QSignalSpy changed(&display, &LEDDisplay::changed);
        // 500.3 rounds to 500: the stored value differs, so changed() is due, but the eight digits
        // are the same.
        display.setValue(500.3);
        QCoreApplication::processEvents();
        QCOMPARE(display.value(), 500.3);
        QCOMPARE(display.text(), QStringLiteral("00000500"));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(displayPaints.count, 0);

        LEDMeter meter;
        meter.resize(meter.sizeHint());
        meter.setPosition(500);
        showIdle(&meter);
        PaintCounter meterPaints(&meter);
        QSignalSpy moved(&meter, &LEDMeter::positionChanged);
        // The 23 LEDs make 22 steps over the range of 1000. Position 500 falls at step 11 and 510
        // at 11.22, which rounds to 11 again, so the same LED stays lit.
        meter.setPosition(510);
        QCoreApplication::processEvents();
        QCOMPARE(meter.position(), 510);
        QCOMPARE(meter.litLed(), 11);
        QCOMPARE(moved.count(), 1);
        QCOMPARE(meterPaints.count, 0);
    }

    // Rounded half away from zero, like std::llround; a minus takes the first
    // digit; beyond eight digits the display stops at its largest reading.
    void displayText_data() {
        // The minus uses up a digit, so the readings run from -9999999 to 99999999. 2.5 tells the
        // rounding apart from half-to-even, which would give 2, and 99999999.5 rounds to nine
        // digits and is therefore held at the largest reading.
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        const double inf = std::numeric_limits<double>::infinity();
        QTest::newRow("zero") << 0.0 << "00000000";
        QTest::newRow("500") << 500.0 << "00000500";
        QTest::newRow("1100") << 1100.0 << "00001100";
        QTest::newRow("30000") << 30000.0 << "00030000";
        QTest::newRow("largest") << 99999999.0 << "99999999";
        QTest::newRow("0.49") << 0.49 << "00000000";
        QTest::newRow("0.5") << 0.5 << "00000001";
        QTest::newRow("1.5") << 1.5 << "00000002";
        QTest::newRow("2.5") << 2.5 << "00000003";
        QTest::newRow("-0.4 shows no minus") << -0.4 << "00000000";
        QTest::newRow("-0.5") << -0.5 << "-0000001";
        QTest::newRow("-2.5") << -2.5 << "-0000003";
        QTest::newRow("-5") << -5.0 << "-0000005";
        QTest::newRow("-10245") << -10245.0 << "-0010245";
        QTest::newRow("smallest") << -9999999.0 << "-9999999";
        QTest::newRow("99999999.5 rounds past 8 digits") << 99999999.5 << "99999999";
        QTest::newRow("9 digits") << 123456789.0 << "99999999";
        QTest::newRow("int max") << 2147483647.0 << "99999999";
        QTest::newRow("-8 digits") << -12345678.0 << "-9999999";
        QTest::newRow("int min") << -2147483648.0 << "-9999999";
        QTest::newRow("+inf") << inf << "99999999";
        QTest::newRow("-inf") << -inf << "-9999999";
    }

    void displayText() {
        QFETCH(double, value);
        QFETCH(QString, text);
        LEDDisplay display;
        display.setValue(value);
        QCOMPARE(display.text(), text);
        QCOMPARE(display.property("text").toString(), text);
        // The text, the property and the static format() must agree, so code that only formats a
        // number gets exactly what a display would show.
        QCOMPARE(LEDDisplay::format(value), text);
    }

    void displayIgnoresNaN() {
        LEDDisplay display;
        display.setValue(1100);
        QSignalSpy changed(&display, &LEDDisplay::changed);
        // NaN is unequal to every number, itself included, so a setter that only compares new with
        // old would take it for a change. The display has to keep its last value and stay silent.
        display.setValue(std::nan(""));
        QCOMPARE(display.value(), 1100.0);
        QCOMPARE(display.text(), QStringLiteral("00001100"));
        QCOMPARE(changed.count(), 0);
    }

    void segmentsOfEachCharacter_data() {
        QTest::addColumn<QChar>("character");
        QTest::addColumn<QString>("segments");
        // The pairs fix the shapes where seven-segment styles differ: 6 has its top stroke, 9 its
        // bottom one, and 7 is only three strokes. A blank lights nothing.
        const char *table[][2] = {{"0", "abcdef"}, {"1", "bc"},   {"2", "abdeg"},
                                  {"3", "abcdg"},  {"4", "bcfg"}, {"5", "acdfg"},
                                  {"6", "acdefg"}, {"7", "abc"},  {"8", "abcdefg"},
                                  {"9", "abcdfg"}, {"-", "g"},    {" ", ""}};
        for (const auto &row : table) {
            QTest::newRow(row[0]) << QChar(QLatin1Char(row[0][0])) << QString::fromLatin1(row[1]);
        }
    }

    void segmentsOfEachCharacter() {
        QFETCH(QChar, character);
        QFETCH(QString, segments);
        // Comparing letters instead of masks makes a failure readable: it names the segments that
        // differ.
        QCOMPARE(litLetters(LEDDisplay::segmentsFor(character)), segments);
    }

    // On screen: each segment of each digit is silver where lit, a faint
    // trace where not, on a black face with a single border.
    void displayDrawsSegments_data() {
        QTest::addColumn<double>("value");
        QTest::newRow("500") << 500.0;
        QTest::newRow("1100") << 1100.0;
        QTest::newRow("negative") << -10245.0;
        QTest::newRow("all digits") << 12345678.0;
        QTest::newRow("nines") << 99999999.0;
    }

    void displayDrawsSegments() {
        QFETCH(double, value);
        LEDDisplay display;
        display.resize(233, 41);
        display.setValue(value);
        const QImage img = renderOf(&display);
        // Digit d of the display is character d of the text, counted from the left, so leading
        // zeros are drawn like other digits and a minus stands in digit 0.
        const QString text = display.text();
        for (int d = 0; d < LEDDisplay::DigitCount; ++d) {
            const unsigned lit = LEDDisplay::segmentsFor(text.at(d));
            for (int s = 0; s < LEDDisplay::SegmentCount; ++s) {
                const auto seg = LEDDisplay::Segment(s);
                const QPolygonF poly = display.segmentPolygon(d, seg);
                QVERIFY(QRectF(display.rect()).contains(poly.boundingRect()));
                const QRgb px = img.pixel(centreOf(poly));
                const QByteArray where = QStringLiteral("digit %1 ('%2') segment %3")
                                             .arg(d)
                                             .arg(text.at(d))
                                             .arg(QChar(QLatin1Char(char('a' + s))))
                                             .toLatin1();
                // The widget's own answer is checked against the mask first and the drawn pixel
                // after it, so a failure tells whether the state or the drawing is off.
                QVERIFY2(display.segmentLit(d, seg) == bool((lit >> s) & 1u), where);
                if ((lit >> s) & 1u) {
                    QVERIFY2(px == Silver, where);
                } else {
                    QVERIFY2(isFaint(px) && px != Black, where); // drawn, but only just
                }
            }
        }
        // Black between two digits, a border line round the edge.
        const QPolygonF left = display.segmentPolygon(3, LEDDisplay::SegB);
        const QPolygonF right = display.segmentPolygon(4, LEDDisplay::SegF);
        const QPoint between((left.boundingRect().right() + right.boundingRect().left()) / 2,
                             int(left.boundingRect().center().y()));
        QCOMPARE(img.pixel(between), Black);
        // Row 20 is the middle of the 41 rows. Column 0 must be painted in something other than
        // black, and column 1 already be face, which makes the border one pixel wide.
        QVERIFY(img.pixel(0, 20) != Black && img.pixel(0, 20) != Magenta);
        QCOMPARE(img.pixel(1, 20), Black);
    }

    // The position is held within 0..1000, and only the LED nearest to it lights.
    void meterClampsAndLightsOneLed_data() {
        // The LED is the position times 22 / 1000, rounded: 22 gives 0.48 and LED 0, 23 gives 0.51
        // and LED 1, 977 gives 21.49 and LED 21, 978 gives 21.52 and LED 22. The int limits show
        // that holding the range does not overflow.
        QTest::addColumn<int>("set");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("led");
        QTest::newRow("bottom") << 0 << 0 << 0;
        QTest::newRow("below range") << -5 << 0 << 0;
        QTest::newRow("far below") << std::numeric_limits<int>::min() << 0 << 0;
        QTest::newRow("still first LED") << 22 << 22 << 0;
        QTest::newRow("second LED") << 23 << 23 << 1;
        QTest::newRow("middle") << 500 << 500 << 11;
        QTest::newRow("last silver") << 977 << 977 << 21;
        QTest::newRow("first white") << 978 << 978 << 22;
        QTest::newRow("top") << 1000 << 1000 << 22;
        QTest::newRow("above range") << 5000 << 1000 << 22;
        QTest::newRow("far above") << std::numeric_limits<int>::max() << 1000 << 22;
    }

    void meterClampsAndLightsOneLed() {
        QFETCH(int, set);
        QFETCH(int, position);
        QFETCH(int, led);
        LEDMeter meter;
        meter.resize(233, 17);
        meter.setPosition(set);
        QCOMPARE(meter.position(), position);
        QCOMPARE(meter.property("position").toInt(), position);
        QCOMPARE(meter.litLed(), led);

        const QImage img = renderOf(&meter);
        for (int i = 0; i < LEDMeter::ledCount(); ++i) {
            const QRect r = meter.ledRect(i);
            QVERIFY(meter.rect().contains(r));
            const QRgb px = img.pixel(r.center());
            if (i == led) {
                // The last LED lights white and the others silver, so the expected colour depends
                // on which one is lit.
                QCOMPARE(px, i == LEDMeter::ledCount() - 1 ? White : Silver);
            } else {
                QVERIFY2(isFaint(px), qPrintable(QStringLiteral("LED %1 lit").arg(i)));
            }
        }
        // LEDs run from left to right with dark gaps between them.
        QVERIFY(meter.ledRect(0).right() < meter.ledRect(1).left());
        QVERIFY(meter.ledRect(21).right() < meter.ledRect(22).left());
        // QRect::right() is the last column still inside the rectangle, so one more is the first
        // column of the gap.
        QCOMPARE(img.pixel(meter.ledRect(0).right() + 1, meter.ledRect(0).center().y()), Black);
        // Black border, then a lowered bevel: dark above, light below.
        QCOMPARE(img.pixel(5, 0), Black);
        // With a height of 17, row 1 lies just inside the top border and row 15 just inside the
        // bottom one.
        QVERIFY(qGray(img.pixel(5, 1)) < qGray(img.pixel(5, 15)));
    }

    void meterRangeHoldsPosition() {
        LEDMeter meter;
        meter.setPosition(800);
        QSignalSpy moved(&meter, &LEDMeter::positionChanged);
        // The new maximum pushes the position from 800 down to 500. That is now the top of the
        // range, so the last LED lights, and the move is signalled although setPosition was not
        // called.
        meter.setRange(0, 500);
        QCOMPARE(meter.position(), 500);
        QCOMPARE(meter.litLed(), 22);
        QCOMPARE(moved.count(), 1);
        // The range becomes the single value 300 and the position drops from 500 to it, the second
        // signal. A range of no width has no steps to divide by; the first LED is the one expected
        // to light.
        meter.setRange(300, 100); // a maximum below the minimum is raised to it
        QCOMPARE(meter.minimum(), 300);
        QCOMPARE(meter.maximum(), 300);
        QCOMPARE(meter.position(), 300);
        QCOMPARE(meter.litLed(), 0);
        // The same range again moves nothing, so the count stays at two.
        meter.setRange(300, 300);
        QCOMPARE(moved.count(), 2);
    }

    // A click flips the LED first, so the click handler reads the new state;
    // by mouse and by keyboard alike.
    void ledButtonFlipsBeforeClicked() {
        LEDButton button(Qt::red);
        button.setText(QStringLiteral("DATA1"));
        button.resize(41, 25);
        showIdle(&button);
        QList<bool> seenInHandler;
        // The handler records the LED as it stands during the click. Starting unlit, three clicks
        // must give on, off, on; a flip after the signal would give off, on, off.
        connect(&button, &QAbstractButton::clicked, this,
                [&] { seenInHandler << button.StateOn(); });

        QTest::mouseClick(&button, Qt::LeftButton);
        QTest::mouseClick(&button, Qt::LeftButton);
        button.setFocus();
        QTest::keyClick(&button, Qt::Key_Space);
        QCOMPARE(seenInHandler, (QList<bool>{true, false, true}));
        QCOMPARE(button.property("StateOn").toBool(), true);
        QVERIFY(!button.isChecked()); // the LED is the button's only state
    }

    void ledButtonShowsLed_data() {
        QTest::addColumn<QColor>("led");
        QTest::newRow("red") << QColor(Qt::red);
        QTest::newRow("yellow") << QColor(Qt::yellow);
        QTest::newRow("green") << QColor(Qt::green);
    }

    void ledButtonShowsLed() {
        QFETCH(QColor, led);
        LEDButton button(led);
        button.setText(QStringLiteral("DLEN1"));
        button.resize(41, 25);
        const QRect r = button.ledRect();
        QVERIFY(button.rect().contains(r));

        // Both renders read the same pixel, the middle of the LED, so only the state can make the
        // difference. Lit, it must be exactly the colour given to the constructor.
        const QRgb off = renderOf(&button).pixel(r.center());
        button.setStateOn(true);
        const QRgb on = renderOf(&button).pixel(r.center());
        QCOMPARE(on, led.rgb());
        // Unlit, the LED keeps a dim trace of its own colour (contrast 6).
        QVERIFY(off != on);
        QVERIFY(qGray(off) < qGray(on) / 2);
        QVERIFY(qGray(off) > 0);
        // Raised bevel: light top left, dark bottom right; swapped while held.
        const QImage up = renderOf(&button);
        // Columns 1 and 39 lie one pixel in from the sides of a button 41 wide, and row 12 is the
        // middle of its 25 rows, clear of the corners.
        QVERIFY(qGray(up.pixel(1, 12)) > qGray(up.pixel(39, 12)));
        button.setDown(true);
        const QImage down = renderOf(&button);
        QVERIFY(qGray(down.pixel(1, 12)) < qGray(down.pixel(39, 12)));
    }

    void screwPanelDrawsFourScrews() {
        ScrewPanel panel;
        panel.resize(649, 25);
        // The colour is set here, so the pixels expected below do not hang on the panel's default.
        panel.setColor(QColor(0xAB, 0xAB, 0xAB));
        const QImage img = renderOf(&panel);
        QCOMPARE(img.pixel(320, 12), qRgb(0xAB, 0xAB, 0xAB));
        const Qt::Corner corners[] = {Qt::TopLeftCorner, Qt::TopRightCorner, Qt::BottomLeftCorner,
                                      Qt::BottomRightCorner};
        for (Qt::Corner corner : corners) {
            const QRect screw = panel.screwRect(corner);
            QVERIFY(panel.rect().adjusted(2, 2, -2, -2).contains(screw));
            QCOMPARE(screw.width(), screw.height());
            QVERIFY(img.pixel(screw.center()) != qRgb(0xAB, 0xAB, 0xAB));
        }
        // Margin 2 from the edges of their corner.
        QCOMPARE(panel.screwRect(Qt::TopLeftCorner).topLeft(), QPoint(2, 2));
        // The last column of the panel is 648 and its last row 24; two less each gives 646 and 22.
        QCOMPARE(panel.screwRect(Qt::BottomRightCorner).bottomRight(), QPoint(646, 22));
        QCOMPARE(img.pixel(1, 1), qRgb(0xAB, 0xAB, 0xAB));
    }

    void colorButtonFace() {
        ColorButton button;
        button.setText(QStringLiteral("P"));
        QFont font(QStringLiteral("Arial Black"));
        // A size in pixels keeps the caption the same on screens of any resolution, which a size
        // in points would not.
        font.setPixelSize(12);
        font.setBold(true);
        button.setFont(font);
        QPalette pal = button.palette();
        pal.setColor(button.foregroundRole(), QColor(Olive));
        button.setPalette(pal);
        button.resize(17, 25);

        const QImage up = renderOf(&button);
        QCOMPARE(up.pixel(0, 0), Black);
        QCOMPARE(up.pixel(16, 24), Black);
        QCOMPARE(up.pixel(2, 2), SkyBlue);
        int oliveCaption = 0;
        for (int y = 0; y < up.height(); ++y) {
            for (int x = 0; x < up.width(); ++x) {
                // The comparison adds 1 for an exactly olive pixel. Blended edges of the letter do
                // not count, so at least one pixel must be wholly covered by the caption.
                oliveCaption += up.pixel(x, y) == Olive;
            }
        }
        QVERIFY(oliveCaption > 0);

        button.setDown(true);
        const QImage down = renderOf(&button);
        QCOMPARE(down.pixel(0, 0), Black);
        // Held down, the same pixel near the corner turns darker, while the black border stays as
        // it was.
        QVERIFY(qGray(down.pixel(2, 2)) < qGray(up.pixel(2, 2)));
    }

    void ovalButtonShapeAndClicks() {
        OvalButton button;
        button.setText(QStringLiteral("OFF"));
        button.resize(81, 49);
        showIdle(&button);
        QVERIFY(button.font().bold());
        const QImage up = renderOf(&button);
        QCOMPARE(up.pixel(0, 0), Magenta);      // outside the oval: nothing drawn
        QCOMPARE(up.pixel(14, 24), MediumGrey); // caption area inside the bevel
        // The two points mirror each other through the centre at 40,24: one is 20 left and 18 up,
        // the other 20 right and 18 down. Pressing the button must swap which is lighter.
        const QRgb topLeftBevel = up.pixel(20, 6);
        const QRgb bottomRightBevel = up.pixel(60, 42);
        QVERIFY(qGray(topLeftBevel) > qGray(bottomRightBevel));
        button.setDown(true);
        const QImage down = renderOf(&button);
        QVERIFY(qGray(down.pixel(20, 6)) < qGray(down.pixel(60, 42)));
        button.setDown(false);

        QSignalSpy clicked(&button, &QAbstractButton::clicked);
        // The point is inside the widget's rectangle but outside the oval, so the click is refused
        // by shape and not by position alone.
        QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(1, 1)); // corner, off the oval
        QCOMPARE(clicked.count(), 0);
        QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(40, 24));
        QCOMPARE(clicked.count(), 1);
    }

    // The numerals are exactly navy and the colour key's region is exactly
    // the navy pixels of the face: at the design size and others, after a
    // font change, and with every hand pointing at a numeral.
    void clockNumeralsAreTheNavyRegion_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("family"); // set after the first region; empty: none
        QTest::newRow("design size") << QSize(81, 73) << frozenTime() << QString();
        QTest::newRow("larger") << QSize(121, 121) << frozenTime() << QString();
        // At 3:15:15 the hour hand stands at about 97.6 degrees and the minute hand at 91.5, both
        // close to the numeral at 90.
        QTest::newRow("hands at 3") << QSize(81, 73) << QTime(3, 15, 15) << QString();
        QTest::newRow("hands at 12") << QSize(81, 73) << QTime(0, 0, 0) << QString();
        QTest::newRow("font changed") << QSize(81, 73) << frozenTime() << "DejaVu Serif";
    }

    void clockNumeralsAreTheNavyRegion() {
        QFETCH(QSize, size);
        QFETCH(QTime, time);
        QFETCH(QString, family);
        AnalogClock clock;
        clock.setTimeSource([time] { return time; });
        clock.resize(size);
        const QRegion first = clock.navyRegion();
        // Asking again with nothing changed must give the same region, so a caller may fetch it as
        // often as it likes.
        QCOMPARE(clock.navyRegion(), first);
        if (!family.isEmpty()) {
            // The region has been asked for already, so one kept from the old font would show up
            // here as unchanged.
            QFont font(family);
            font.setPixelSize(11);
            clock.setFont(font);
        }
        const QRegion navy = clock.navyRegion();
        if (!family.isEmpty()) {
            QVERIFY(navy != first); // the numerals are drawn again in the new font
        }
        QVERIFY(!navy.isEmpty());
        QVERIFY(clock.rect().contains(navy.boundingRect()));

        const QImage img = renderOf(&clock);
        int navyPixels = 0;
        for (int y = 0; y < img.height(); ++y) {
            for (int x = 0; x < img.width(); ++x) {
                const bool isNavy = img.pixel(x, y) == Navy;
                navyPixels += isNavy;
                // The comparison works both ways: it fails for a navy pixel outside the region and
                // for a region pixel that is not navy, such as one covered by a hand or softened
                // by antialiasing.
                QVERIFY2(isNavy == navy.contains(QPoint(x, y)),
                         qPrintable(QStringLiteral("pixel %1,%2").arg(x).arg(y)));
            }
        }
        QVERIFY(navyPixels > 20);
        // One numeral at each quarter: navy above, below, left and right of the centre.
        const QPoint c = clock.faceRect().center().toPoint();
        // Each strip is nine pixels wide and stops short of the centre. For a centre row of 36,
        // the first one covers rows 0 to 27.
        QVERIFY(navy.intersects(QRect(c.x() - 4, 0, 9, c.y() - 8)));
        QVERIFY(navy.intersects(QRect(c.x() - 4, c.y() + 8, 9, c.y())));
        QVERIFY(navy.intersects(QRect(0, c.y() - 4, c.x() - 8, 9)));
        QVERIFY(navy.intersects(QRect(c.x() + 8, c.y() - 4, c.x(), 9)));
    }

    // The face and the border ring, and olive hands pointing at the time shown
    // (angles clockwise from twelve).
    void clockShowsTime_data() {
        // The hour hand moves half a degree a minute and the minute hand six: 6:45 gives 180 +
        // 22.5 = 202.5 and 270. The quarter degree that 30 seconds add to the hour hand at 3:00:30
        // is left out, as it shifts the sampled point by only 0.03 pixels.
        QTest::addColumn<QTime>("time");
        QTest::addColumn<double>("hourAngle");
        QTest::addColumn<double>("minuteAngle");
        QTest::addColumn<double>("emptyAngle"); // where no hand points
        QTest::newRow("3:00:30") << QTime(3, 0, 30) << 90.0 << 3.0 << 270.0;
        QTest::newRow("9:00:15") << QTime(21, 0, 15) << 270.0 << 1.5 << 180.0;
        QTest::newRow("0:15:00") << QTime(0, 15, 0) << 7.5 << 90.0 << 200.0;
        QTest::newRow("6:45:00") << QTime(18, 45, 0) << 202.5 << 270.0 << 100.0;
        QTest::newRow("11:30:00") << QTime(11, 30, 0) << 345.0 << 180.0 << 90.0;
    }

    void clockShowsTime() {
        QFETCH(QTime, time);
        QFETCH(double, hourAngle);
        QFETCH(double, minuteAngle);
        QFETCH(double, emptyAngle);
        AnalogClock clock;
        clock.setTimeSource([time] { return time; });
        clock.resize(81, 73);
        QCOMPARE(clock.shownTime(), time);
        QCOMPARE(clock.property("time").toTime(), time);
        const QImage img = renderOf(&clock);
        const QPointF c = clock.faceRect().center();
        constexpr double Along = 7; // well within the shorter (hour) hand
        auto pixelAt = [&](double angle) {
            const double a = angle * M_PI / 180.0;
            // Image rows grow downwards, hence the minus before the cosine: angle 0 looks 7 pixels
            // above the centre and angle 90 looks 7 to the right.
            const QPointF p = c + QPointF(std::sin(a), -std::cos(a)) * Along;
            return img.pixel(int(std::floor(p.x())), int(std::floor(p.y())));
        };
        // The hands are antialiased: the thin minute hand may only nearly
        // cover a pixel off the axes.
        auto nearOlive = [](QRgb px) {
            return std::abs(qRed(px) - qRed(Olive)) <= 0x10 &&
                   std::abs(qGreen(px) - qGreen(Olive)) <= 0x10 &&
                   std::abs(qBlue(px) - qBlue(Olive)) <= 0x10;
        };
        // The hour hand must cover its pixel completely, while the minute hand may differ by up to
        // 16 in each channel.
        QCOMPARE(pixelAt(hourAngle), Olive);
        QVERIFY(nearOlive(pixelAt(minuteAngle)));
        QCOMPARE(pixelAt(emptyAngle), MediumGrey);
        // The pixel just above the top of the face belongs to the border ring, which has a grey of
        // its own.
        QCOMPARE(img.pixel(int(c.x()), int(clock.faceRect().top()) - 1), qRgb(0xAB, 0xAB, 0xAB));
        QCOMPARE(img.pixel(0, 0), Magenta); // a round clock: the corners are left alone
    }
};

// Widgets need a QApplication, which this macro creates before it runs the tests; a main without a
// GUI would not do here.
QTEST_MAIN(TestWidgets)
#include "tst_widgets.moc"
