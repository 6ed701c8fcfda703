// SPDX-License-Identifier: GPL-3.0-or-later

// The window as assistive technology meets it, through Qt's accessibility
// interfaces: each control's role and name, the display's description, the
// memory buttons named after their stations, and the order Tab takes.
#include "app/Form1.h"
#include "app/widgets/AnalogClock.h"
#include "app/widgets/LEDDisplay.h"
#include "app/widgets/LEDMeter.h"
#include "app/widgets/OvalButton.h"
#include "app/widgets/ScrewPanel.h"
#include "support/WindowFixture.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

// Checks what screen readers and keyboard users get from the main window, by reading Qt's
// accessible interface of live widgets and comparing role, name, description and value with fixed
// expectations. Every test function, and every row of the data table, gets its own window: init()
// opens it and cleanup() closes it, so text or positions set by one test don't leak into the next.
// Widgets are found by object name or through the form's members, and of() turns each into its
// accessible interface. The last test leaves those interfaces aside and drives real Tab key
// presses to record the focus order.
class TestAccessibility : public QObject, private WindowFixture {
    Q_OBJECT

    QAccessibleInterface *of(QWidget *w) { return QAccessible::queryAccessibleInterface(w); }

  private slots:
    // The window has to be exposed because the Tab test needs real keyboard focus. If opening
    // fails, Qt Test skips the test function and goes on.
    void init() { QVERIFY(openWindow({.exposed = true})); }
    void cleanup() { closeWindow(); }

    void rolesAndNames_data();
    void rolesAndNames();
    void everyControlHasAName();
    void memoriesAreNamedAfterTheirStations();
    void displayDescribesFrequencyAndBand();
    void meterTellsItsPosition();
    void tabFollowsThePanel();
};

// Qt Test pairs this table with rolesAndNames() through the _data suffix. Roles are cast to int
// because each streamed value must match its column's type exactly.
void TestAccessibility::rolesAndNames_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("name");

    QTest::newRow("VCO field") << "Edit2" << int(QAccessible::EditableText)
                               << "VCO frequency in kHz";
    QTest::newRow("IF field") << "Edit4" << int(QAccessible::EditableText)
                              << "Intermediate frequency in kHz";
    QTest::newRow("+1") << "Button9" << int(QAccessible::Button) << "Tune up 1 kHz";
    QTest::newRow("-1") << "Button12" << int(QAccessible::Button) << "Tune down 1 kHz";
    QTest::newRow("+9") << "Button13" << int(QAccessible::Button) << "Tune up one band step";
    QTest::newRow("slider") << "ScrollBar1" << int(QAccessible::ScrollBar)
                            << "VCO frequency slider in kHz";
    QTest::newRow("display") << "LEDDisplay1" << int(QAccessible::StaticText)
                             << "Receiver frequency in kHz";
    QTest::newRow("meter") << "LEDMeter1" << int(QAccessible::ProgressBar)
                           << "Receiver frequency meter";
    QTest::newRow("clock") << "SRClock1" << int(QAccessible::StaticText) << "Clock";
    QTest::newRow("keypad 5") << "calc5" << int(QAccessible::Button) << "Keypad 5";
    QTest::newRow("keypad Go") << "calc_GO" << int(QAccessible::Button)
                               << "Keypad Go: tune to the typed receiver frequency";
    QTest::newRow("memory 3") << "Button52" << int(QAccessible::Button)
                              << "Memory 3: Memory_803_Free";
    // Memory 5 covers the form without a station: just the number, with no colon after it, unlike
    // memory 3 above.
    QTest::newRow("memory 5") << "Button29" << int(QAccessible::Button) << "Memory 5";
    QTest::newRow("OFF") << "OvalButton1" << int(QAccessible::Button) << "Switch off";
    // The panel is a mere container, so an empty name is expected here. The sweep in
    // everyControlHasAName() doesn't count panels as controls either.
    QTest::newRow("strip") << "ScrewPanel1" << int(QAccessible::Pane) << "";
    QTest::newRow("listing") << "Listing1" << int(QAccessible::EditableText) << "Station listing";
    QTest::newRow("bit box") << "SLA" << int(QAccessible::CheckBox) << "SAA1057 bit SLA";
}

void TestAccessibility::rolesAndNames() {
    QFETCH(QString, control);
    QFETCH(int, role);
    QFETCH(QString, name);
    // The search goes through all nested children, so a control inside a panel is found as well. A
    // renamed control gives null and fails on the next line instead of crashing.
    QWidget *w = m_form->Content->findChild<QWidget *>(control);
    QVERIFY(w);
    QAccessibleInterface *a = of(w);
    QVERIFY(a && a->isValid());
    QCOMPARE(int(a->role()), role);
    QCOMPARE(a->text(QAccessible::Name), name);
}

// Whatever a user can reach is named: by the table, or by its own caption.
void TestAccessibility::everyControlHasAName() {
    // Names are collected rather than checked one at a time, so the sweep doesn't stop at the
    // first unnamed control.
    QStringList unnamed;
    for (QWidget *w : m_form->Content->findChildren<QWidget *>()) {
        const bool control = qobject_cast<QAbstractButton *>(w) ||
                             qobject_cast<QAbstractSlider *>(w) || qobject_cast<QLineEdit *>(w) ||
                             qobject_cast<QPlainTextEdit *>(w) || qobject_cast<QListWidget *>(w) ||
                             qobject_cast<LEDDisplay *>(w) || qobject_cast<LEDMeter *>(w);
        // isHidden() is true only for a widget that is itself hidden, so a control on a page that
        // merely isn't showing is still checked.
        if (!control || w->isHidden() || w->objectName().isEmpty()) {
            continue;
        }
        // The frame's own scroll bars belong to their field.
        if (qobject_cast<QAbstractSlider *>(w) && w->parentWidget() != m_form->Content &&
            !qobject_cast<ScrewPanel *>(w->parentWidget())) {
            continue;
        }
        QAccessibleInterface *a = of(w);
        // Trimming makes a name of blanks count as missing.
        if (a == nullptr || a->text(QAccessible::Name).trimmed().isEmpty()) {
            unnamed << w->objectName();
        }
    }
    QCOMPARE(unnamed, QStringList());
}

void TestAccessibility::memoriesAreNamedAfterTheirStations() {
    QPushButton *b = m_form->memoryButton(3);
    // The name follows the tooltip, which carries the station, and is asked for again after each
    // change.
    b->setToolTip(QStringLiteral("WDR 2 Köln"));
    QCOMPARE(of(b)->text(QAccessible::Name), QStringLiteral("Memory 3: WDR 2 Köln"));
    b->setToolTip(QString());
    QCOMPARE(of(b)->text(QAccessible::Name), QStringLiteral("Memory 3"));
    // Station text must come through literally. Were it put into a template before a further
    // QString::arg() call, its %1 would be replaced, and the markup must not be stripped.
    b->setToolTip(QStringLiteral("%1 %2 <b>"));
    QCOMPARE(of(b)->text(QAccessible::Name), QStringLiteral("Memory 3: %1 %2 <b>"));
}

void TestAccessibility::displayDescribesFrequencyAndBand() {
    // The timer's handler is called directly, so the test need not wait for real ticks before
    // reading the display.
    m_form->Timer1Timer();
    m_form->Timer1Timer();
    QAccessibleInterface *a = of(m_form->LEDDisplay1);
    QCOMPARE(a->text(QAccessible::Description),
             QStringLiteral("Receiver 500 kHz, AM - Mittelwelle"));
    QCOMPARE(a->text(QAccessible::Value), QStringLiteral("500"));
    // The slider is set in VCO kHz, and the receiver frequency is that less the intermediate
    // frequency: 2755 - 455 = 2300. This is the lowest frequency of the 120 m band, so the check
    // also covers the band's lower edge.
    m_form->ScrollBar1->setValue(2300 + 455);
    m_form->Timer1Timer();
    m_form->Timer1Timer();
    QCOMPARE(a->text(QAccessible::Description),
             QStringLiteral("Receiver 2300 kHz, 120-m-Band 2300-2495 KHz"));
}

void TestAccessibility::meterTellsItsPosition() {
    // 420 lies well inside the range 0 to 1000, so a meter that reported one of its limits as its
    // value would fail.
    m_form->LEDMeter1->setPosition(420);
    QAccessibleInterface *a = of(m_form->LEDMeter1);
    QAccessibleValueInterface *value = a->valueInterface();
    // The pointer is null for a widget that offers no value interface, so it is checked before
    // use.
    QVERIFY(value);
    QCOMPARE(value->currentValue().toInt(), 420);
    QCOMPARE(value->minimumValue().toInt(), 0);
    QCOMPARE(value->maximumValue().toInt(), 1000);
}

void TestAccessibility::tabFollowsThePanel() {
    QStringList expected{"LEDDisplay1", "Button12", "Button9", "Button14", "Button13",
                         "ScrollBar1",  "C_und_F",  "Edit2",   "Edit4"};
    for (const char *key : {"calc1", "calc2", "calc3", "calc4", "calc5", "calc6", "calc7", "calc8",
                            "calc9", "calc0", "calc_GO"}) {
        expected << QLatin1String(key);
    }
    // Memories are asked for by number because object names don't follow it: memory 3 is Button52
    // and memory 5 is Button29.
    for (int k = 1; k <= 64; ++k) {
        expected << m_form->memoryButton(k)->objectName();
    }
    expected << QStringLiteral("Button75") << QStringLiteral("Edit3");

    // The walk needs a known start. focusWidget() is null unless the window is active, so the
    // check below also catches a window without focus.
    m_form->LEDDisplay1->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), m_form->LEDDisplay1);
    QStringList order{m_form->LEDDisplay1->objectName()};
    // The start is already in the list, so the 86 expected names (9 + 11 + 64 + 2) take 85 key
    // presses. The length limits the loop, which ends even if focus gets stuck; the comparison
    // then shows the repeated name.
    while (order.size() < expected.size()) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget *now = QApplication::focusWidget();
        QVERIFY(now);
        order << now->objectName();
    }
    QCOMPARE(order, expected);
    // The rest follows: Tab goes on to the listing corner.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // Only leaving the checked group is required, so a chain that wrapped straight back to
    // LEDDisplay1 would fail.
    QVERIFY(!expected.contains(QApplication::focusWidget()->objectName()));
}

// Supplies main() with the application object that widgets need. The moc include after it is
// required because a Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
