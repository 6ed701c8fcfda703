// SPDX-License-Identifier: GPL-3.0-or-later

// The main window as the user finds it on opening: every control of the
// control table (Form1Controls.h) under its name, on its panel, at its
// place, with its caption, state, range and hint, and what the design fixes
// beyond the table's rows (grids, opening states, ranges, hints);
// the memory grid, the menu, the three layers of the lower area, the
// see-through navy of the clock, and a receiver behind every button.
#include "app/ControlTraits.h"
#include "app/Form1.h"
#include "app/widgets/AnalogClock.h"
#include "app/widgets/BoxOnlyCheckBox.h"
#include "app/widgets/ColorButton.h"
#include "app/widgets/InstrumentPaint.h"
#include "app/widgets/LEDButton.h"
#include "app/widgets/LEDDisplay.h"
#include "app/widgets/LEDMeter.h"
#include "app/widgets/OvalButton.h"
#include "app/widgets/PanelPictures.h"
#include "app/widgets/ScrewPanel.h"
#include "app/widgets/SelectorBar.h"
#include "app/widgets/SmallRadioButton.h"
#include "app/widgets/WrapButton.h"
#include "support/WindowFixture.h"
#include "tuner/BandTable.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QStyleOptionSlider>
#include <QTest>
#include <memory>
#include <vector>

namespace {

const QString NoText = QStringLiteral("<no text>");

// What the rows of Form1Controls.h name.
using form1::Bold;
using form1::BoldItalic;
using form1::Regular;
using form1::systemButtonShadow;
using instrument::AppWorkspace;
using instrument::Aqua;
using instrument::Black;
using instrument::Fuchsia;
using instrument::lmChip;
using instrument::MediumGrey;
using instrument::Olive;
using instrument::receiverFront;
using instrument::saaSchematic;
using instrument::Silver;
using instrument::SkyBlue;
using instrument::White;

// A row of the window's control table (Form1Controls.h), read as the
// window reads it.
struct TableRow {
    const char *name;
    const char *parent;
    bool (*isA)(const QWidget *); // of the row's class
    int x, y, width, height;      // a width or height of 0: the caption's
    const char *caption;
    form1::ControlTraits traits;
};

template <typename T> bool isA(const QWidget *w) {
    return dynamic_cast<const T *>(w) != nullptr;
}

const std::vector<TableRow> &tableRows() {
    static const std::vector<TableRow> rows = [] {
        std::vector<TableRow> r;
#define TABLE_ROW(Type, Name, Parent, Left, Top, Width, Height, Caption, ...)                      \
    r.push_back({#Name, #Parent, &isA<Type>, Left, Top, Width, Height, Caption,                    \
                 form1::ControlTraits{__VA_ARGS__}});
#define TABLE_MEMORY(Name, Channel, Hint)
        FORM1_CONTROLS(TABLE_ROW, TABLE_MEMORY)
#undef TABLE_ROW
#undef TABLE_MEMORY
        return r;
    }();
    return rows;
}

// The table's memory buttons in channel order.
struct MemoryRow {
    const char *name;
    int channel;
    const char *hint;
};

const std::vector<MemoryRow> &memoryRows() {
    static const std::vector<MemoryRow> rows{
#define TABLE_MEMORY(Name, Channel, Hint) {#Name, Channel, Hint},
        FORM1_MEMORY_BUTTONS(TABLE_MEMORY)
#undef TABLE_MEMORY
    };
    return rows;
}

// The memory grid in channel order.
const char *const MemoryNames[64] = {
    "Button38", "Button51", "Button52", "Button53", "Button29", "Button30", "Button55", "Button56",
    "Button57", "Button58", "Button54", "Button59", "Button60", "Button61", "Button62", "Button63",
    "Button64", "Button65", "Button66", "Button67", "Button68", "Button69", "Button70", "Button71",
    "Button72", "Button73", "Button47", "Button46", "Button45", "Button48", "Button23", "Button24",
    "Button25", "Button26", "Button19", "Button18", "Button20", "Button15", "Button10", "Button16",
    "Button7",  "Button4",  "Button36", "Button42", "Button17", "Button3",  "Button6",  "Button5",
    "Button31", "Button21", "Button1",  "Button37", "Button41", "Button8",  "Button74", "Button35",
    "Button11", "Button28", "Button33", "Button32", "Button39", "Button22", "Button40", "Button27"};

QString memoryHint(int channel) {
    static const QMap<int, QString> hints{
        {1, "Memory_801_Free"},
        {2, "Memory_802_Free"},
        {3, "Memory_803_Free"},
        {4, "Memory_804_Free"},
        {43, "Radio Minsk 1. Programm"},
        {44, "Radio Horizont / Bulgaria"},
        {49, "Mitteldeutscher Rundfunk MDR"},
        {51, "Rheinland-Pfalz_SWR 1"},
        {52, "WINS New York, NY"},
        {53, "COPE Radio Madrid"},
        {56, "France Bleu - Toulouse"},
        {57, "Deutschlandfunk"},
        {58, "Radio Bremen"},
        {59, "Radiotelevisione Italiana RAI International"},
        {60, "AFN"},
        {61, "Radio Paradise West Indies 50KW"},
        {62, "Magic 828 in Leeds (GB)"},
        {63, "SER Radio Madrid"},
        {64, "Bayerischer Rundfunk BR"},
    };
    if (channel >= 25 && channel <= 31) {
        return QStringLiteral("free");
    }
    return hints.value(channel);
}

QString textOf(const QWidget *w) {
    if (auto *b = qobject_cast<const QAbstractButton *>(w)) {
        return b->text();
    }
    if (auto *l = qobject_cast<const QLabel *>(w)) {
        return l->text();
    }
    if (auto *e = qobject_cast<const QLineEdit *>(w)) {
        return e->text();
    }
    if (auto *t = qobject_cast<const QPlainTextEdit *>(w)) {
        return t->toPlainText();
    }
    return NoText;
}

// QObject::receivers() is protected; a pointer to it taken in a derived
// class's scope may be called on any QObject.
struct Receivers : QObject {
    static int of(const QObject *o, const char *signal) {
        return (o->*(&Receivers::receivers))(signal);
    }
};

// Room a button-like control leaves its caption.
int captionRoom(const QWidget *w) {
    QStyleOptionButton opt;
    opt.initFrom(w);
    opt.rect = w->rect();
    QStyle::SubElement e = QStyle::SE_PushButtonContents;
    if (qobject_cast<const QRadioButton *>(w)) {
        e = QStyle::SE_RadioButtonContents;
    } else if (qobject_cast<const QCheckBox *>(w)) {
        e = QStyle::SE_CheckBoxContents;
    } else if (qobject_cast<const QLabel *>(w)) {
        return w->width();
    }
    return w->style()->subElementRect(e, &opt, w).width();
}

QColor pixelOf(QWidget *w, QPoint at) {
    return w->grab().toImage().pixelColor(at);
}

void setShownText(QWidget *w, const QString &text) {
    if (auto *b = qobject_cast<QAbstractButton *>(w)) {
        b->setText(text);
    } else if (auto *l = qobject_cast<QLabel *>(w)) {
        l->setText(text);
    } else if (auto *e = qobject_cast<QLineEdit *>(w)) {
        e->setText(text);
    } else if (auto *t = qobject_cast<QPlainTextEdit *>(w)) {
        t->setPlainText(text);
    }
}

// The colour a control paints its text in. The control is grabbed bare and
// with a line of full blocks; of the pixels the blocks changed, the one that
// changed most lies inside a block, where the text colour covers it whole.
// Invalid when the control draws no text (a box-only check box).
QColor paintedTextColour(QWidget *w) {
    const QString caption = textOf(w);
    setShownText(w, QString());
    const QImage bare = w->grab().toImage();
    setShownText(w, QStringLiteral("\u2588\u2588\u2588"));
    const QImage lettered = w->grab().toImage();
    setShownText(w, caption);
    QColor strongest;
    int most = 0;
    for (int y = 0; y < bare.height(); ++y) {
        for (int x = 0; x < bare.width(); ++x) {
            const QColor a = bare.pixelColor(x, y), b = lettered.pixelColor(x, y);
            const int change =
                qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue());
            if (change > most) {
                most = change;
                strongest = b;
            }
        }
    }
    return strongest;
}

// Colours equal but for the last bits a glyph's edge may blend in where a
// small control clips its text.
bool sameColour(const QColor &a, const QColor &b) {
    constexpr int Blend = 8;
    return qAbs(a.red() - b.red()) <= Blend && qAbs(a.green() - b.green()) <= Blend &&
           qAbs(a.blue() - b.blue()) <= Blend;
}

} // namespace

class TestMainWindow : public QObject, private WindowFixture {
    Q_OBJECT

    QWidget *find(const QString &name) const { return m_form->findChild<QWidget *>(name); }

  private slots:
    void init() {
        // The refresh would rewrite indicators and hide panels: the window is
        // looked at as it stands when it opens.
        QVERIFY(openWindow());
        m_form->Timer2->stop();
    }
    void cleanup() { closeWindow(); }

    void controls_data();
    void controls();
    void gridsAsDesigned_data();
    void gridsAsDesigned();
    void statesAsDesigned();
    void rangesAsDesigned_data();
    void rangesAsDesigned();
    void everyDesignedControlHasARow();
    void memoryGrid();
    void menu();
    void window();
    void layersOfTheLowerArea();
    void coloursAndFonts_data();
    void coloursAndFonts();
    void captionsFitTheirControls();
    void labelsOfNaturalSizeGrowToTheirCaption_data();
    void labelsOfNaturalSizeGrowToTheirCaption();
    void everyButtonHasAHandler();
    void navyIsSeeThrough();
    void bandCaptionsShowWhole();
    void stationNameShowsWhole_data();
    void stationNameShowsWhole();
    void troughClickStepsByOne_data();
    void troughClickStepsByOne();
};

// Every row of the control table is a control of the window as the row
// says: under its design name, of its class, on its panel, at its place and
// size, with its caption, font, colours, state, range, hint, picture and
// handler. The table is the source; what the design fixes beyond each row
// (the grids' formulas, which controls start checked, disabled or hidden,
// the ranges, the hints, that every designed control has a row) is checked
// against the design itself by the tests after this one, so that a wrong
// row still fails.
void TestMainWindow::controls_data() {
    QTest::addColumn<int>("row");     // in tableRows(), or -1 for a memory button
    QTest::addColumn<int>("channel"); // a memory button's channel
    const std::vector<TableRow> &rows = tableRows();
    for (int i = 0; i < int(rows.size()); ++i) {
        QTest::newRow(rows[std::size_t(i)].name) << i << 0;
    }
    const std::vector<MemoryRow> &memories = memoryRows();
    for (const MemoryRow &m : memories) {
        QTest::newRow(m.name) << -1 << m.channel;
    }
}

void TestMainWindow::controls() {
    QFETCH(int, row);
    QFETCH(int, channel);
    const QString name = QString::fromLatin1(QTest::currentDataTag());
    QList<QWidget *> all = m_form->findChildren<QWidget *>(name);
    QCOMPARE(all.size(), 1);
    QWidget *w = all.first();
    if (row < 0) {
        // A memory button: its place and caption follow from its channel.
        const MemoryRow &m = memoryRows().at(std::size_t(channel - 1));
        QCOMPARE(m.channel, channel);
        QCOMPARE(QString::fromLatin1(w->metaObject()->className()), QStringLiteral("QPushButton"));
        QCOMPARE(w->parentWidget()->objectName(), QStringLiteral("Content"));
        const int r = (channel - 1) / 8, c = (channel - 1) % 8;
        QCOMPARE(w->geometry(), QRect(494 + 24 * c, 32 + 24 * r, 25, 20));
        QCOMPARE(textOf(w), QStringLiteral("M8%1").arg(channel, 2, 10, QChar('0')));
        QCOMPARE(w->toolTip(), m.hint ? QString::fromUtf8(m.hint) : QString());
        QVERIFY(Receivers::of(w, SIGNAL(clicked(bool))) > 0);
        return;
    }
    const TableRow &r = tableRows().at(std::size_t(row));
    const form1::ControlTraits &t = r.traits;
    QVERIFY2(r.isA(w), w->metaObject()->className());
    QCOMPARE(w->parentWidget()->objectName(), QString::fromLatin1(r.parent));
    QCOMPARE(w->pos(), QPoint(r.x, r.y));
    if (r.width != 0) {
        QCOMPARE(w->width(), r.width);
    }
    if (r.height != 0) {
        QCOMPARE(w->height(), r.height);
    }
    QVERIFY2(w->width() > 0 && w->height() > 0, "an auto-sized control has a size");
    if (r.caption) {
        QCOMPARE(textOf(w), QString::fromUtf8(r.caption));
    }
    auto *button = qobject_cast<QAbstractButton *>(w);
    if (button && button->isCheckable()) {
        QCOMPARE(button->isChecked(), t.checked);
    } else {
        QVERIFY2(!t.checked, "only a check box or radio button is checked");
    }
    QCOMPARE(w->isHidden(), t.hidden);
    QCOMPARE(w->isEnabled(), !t.disabled);
    if (t.range.min != t.range.max) {
        if (auto *bar = qobject_cast<QScrollBar *>(w)) {
            QCOMPARE(bar->orientation(), Qt::Horizontal);
            QCOMPARE((QList<int>{bar->minimum(), bar->maximum(), bar->value()}),
                     (QList<int>{t.range.min, t.range.max, t.start}));
            QCOMPARE(bar->pageStep(), 0);
            QCOMPARE(bar->singleStep(), 1);
        } else {
            auto *meter = qobject_cast<LEDMeter *>(w);
            QVERIFY(meter);
            QCOMPARE((QList<int>{meter->minimum(), meter->maximum(), meter->position()}),
                     (QList<int>{t.range.min, t.range.max, t.start}));
        }
    }
    QCOMPARE(w->toolTip(), t.hint ? QString::fromUtf8(t.hint) : QString());
    // The row's font, or the window's; a caption too wide for its control
    // may have made it a few pixels smaller.
    const QFont f = w->font();
    QCOMPARE(f.family(), QString::fromLatin1(t.font.family ? t.font.family : "Arial"));
    const int pixelSize = t.font.family ? t.font.pixelSize : 11;
    QVERIFY2(f.pixelSize() <= pixelSize && f.pixelSize() >= pixelSize - 4,
             qPrintable(QString::number(f.pixelSize())));
    QCOMPARE(f.bold(), t.font.style != form1::Regular);
    QCOMPARE(f.italic(), t.font.style == form1::BoldItalic);
    if (t.font.colour.isValid()) {
        QCOMPARE(w->palette().color(QPalette::Active, w->foregroundRole()), t.font.colour);
    }
    if (t.background.isValid()) {
        QVERIFY(w->autoFillBackground());
        QCOMPARE(w->palette().color(w->backgroundRole()), t.background);
    }
    if (t.face.isValid()) {
        QCOMPARE(w->property("color").value<QColor>(), t.face);
    }
    if (t.picture) {
        auto *label = qobject_cast<QLabel *>(w);
        QVERIFY(label && !label->pixmap().isNull());
        QCOMPARE(label->pixmap().size(), w->size());
    }
    if (t.click) {
        QVERIFY(Receivers::of(w, SIGNAL(clicked(bool))) > 0);
    }
    if (t.change) {
        QVERIFY(Receivers::of(w, qobject_cast<QScrollBar *>(w) ? SIGNAL(valueChanged(int))
                                                               : SIGNAL(changed())) > 0);
    }
}

// The design's grids, by their formulas: the option-bit row and its
// labels, the keypad, the selector groups' boxes, the LM7001 panel's rows,
// the hidden fields of the station load.
void TestMainWindow::gridsAsDesigned_data() {
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QPoint>("place");
    QTest::addColumn<QString>("text");
    auto add = [](const QString &name, const char *parent, int x, int y, const QString &text) {
        QTest::newRow(qPrintable(name)) << QString::fromLatin1(parent) << QPoint(x, y) << text;
    };
    const char *C = "Content", *P1 = "ScrewPanel1", *P9 = "ScrewPanel9";
    const char *bits[16] = {"KBcontrol", "FM",   "REF",  "CP3", "CP2", "CP1", "CP0", "SB2",
                            "SLA",       "PDM0", "PDM1", "BRM", "T3",  "T2",  "T1",  "T0"};
    const char *labels[16] = {"Label2",  "Label3",  "Label4",  "Label5",  "Label6", "Label7",
                              "Label8",  "Label10", "Label13", "Label14", nullptr,  "Label15",
                              "Label16", "Label17", "Label18", "Label19"};
    const char *captions[16] = {"KB",  "FM",     "REF", "CP3", "CP2", "CP1", "CP0", "SB2",
                                "SLA", "PDM0/1", "",    "BRM", "T3",  "T2",  "T1",  "T0"};
    for (int i = 0; i < 16; ++i) {
        add(QLatin1String(bits[i]), C, 190 + 24 * i, 352, QLatin1String(bits[i]));
        if (labels[i]) {
            add(QLatin1String(labels[i]), C, 190 + 24 * i, 376, QLatin1String(captions[i]));
        }
    }
    for (int d = 1; d <= 9; ++d) {
        add(QStringLiteral("calc%1").arg(d), P1, 512 + 16 * ((d - 1) % 3), 8 + 16 * ((d - 1) / 3),
            QString::number(d));
    }
    add(QStringLiteral("calc0"), P1, 528, 56, QStringLiteral("0"));
    struct Group {
        int x, y;
        QStringList names, captions;
    };
    const Group groups[] = {
        {150,
         448,
         {"Phase_0_0", "Phase_0_1", "Phase_1_0", "Phase_1_1"},
         {"auto on/off (0/0)", "auto on/off [0/1]", "on {forced} [1/0", "on {forced} [1/1]"}},
        {70,
         512,
         {"Strom0023", "Strom007", "Strom023", "Strom07", "Strom23"},
         {"0,023 mA", "0,07   mA", "0,23   mA", "0,7     mA", "2,3     mA"}},
        {182, 560, {"STEP_1_KHZ", "STEP_1_25_KHZ"}, {"1      KHz", "1,25 KHz"}},
        {286,
         576,
         {"OUT_no_Test", "OUT_Ref_32_or_40", "OUT_15Bit_DIV", "OUT_Lock_1"},
         {"no testsignal", "Output 32/40 KHz", "Output prog 15bit", "Output Lock:1"}},
        {422, 576, {"AMcheck", "FMcheck"}, {"AM (0.5 - 32 MHz)", "FM ( 70 - 120 MHz )"}},
    };
    for (const Group &g : groups) {
        for (int i = 0; i < g.names.size(); ++i) {
            add(g.names[i], C, g.x, g.y + 16 * i, g.captions[i]);
        }
    }
    const char *lmBits[10][3] = {{"LMT0", "Label22", "T0"}, {"LMT1", "Label23", "T1"},
                                 {"LMB0", "Label24", "B0"}, {"LMB1", "Label25", "B1"},
                                 {"LMB2", "Label26", "B2"}, {"LMTB", "Label27", "TB"},
                                 {"LMR0", "Label28", "R0"}, {"LMR1", "Label29", "R1"},
                                 {"LMR2", "Label30", "R2"}, {"LMS", "Label31", "S"}};
    for (int i = 0; i < 10; ++i) {
        add(QLatin1String(lmBits[i][0]), P9, 32 + 24 * i, 8,
            i == 0 ? QString() : QStringLiteral("CheckBox4"));
        add(QLatin1String(lmBits[i][1]), P9, 32 + 24 * i, 24, QLatin1String(lmBits[i][2]));
    }
    const char *refs[8][2] = {{"LM100KHz", "100 KHz"}, {"LM50KHz", "50 KHz"}, {"LM25KHz", "25 KHz"},
                              {"LM5KHz", "5 KHz"},     {"LM10KHz", "10 KHz"}, {"LM9KHz", "9 KHz"},
                              {"LM1KHz", "1 KHz"},     {"LM5KHz_2", "5 KHz"}};
    for (int i = 0; i < 8; ++i) {
        add(QLatin1String(refs[i][0]), P9, 32, 64 + 16 * i, QLatin1String(refs[i][1]));
    }
    for (int n = 1; n <= 13; ++n) {
        add(QStringLiteral("LMBD%1").arg(n), P9, n <= 10 ? 256 : 312,
            64 + 16 * (n <= 10 ? n - 1 : n - 11), QStringLiteral("BD%1").arg(n));
    }
    const int panelX[4] = {32, 112, 184, 256};
    for (int i = 0; i < 4; ++i) {
        add(QStringLiteral("Edit%1").arg(5 + i), C, 534 + 40 * i, 603,
            QStringLiteral("Edit%1").arg(5 + i));
        add(QStringLiteral("Edit%1").arg(12 + i), "ScrewPanel6", panelX[i], 0,
            QStringLiteral("Edit%1").arg(12 + i));
    }
}

void TestMainWindow::gridsAsDesigned() {
    QFETCH(QString, parent);
    QFETCH(QPoint, place);
    QFETCH(QString, text);
    QWidget *w = find(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(w);
    QCOMPARE(w->parentWidget()->objectName(), parent);
    QCOMPARE(w->pos(), place);
    QCOMPARE(textOf(w), text);
}

// Which controls open checked, disabled or hidden, and the hints of the
// controls other than the memory buttons (memoryGrid has theirs).
void TestMainWindow::statesAsDesigned() {
    QStringList checked, disabled, hidden, hinted;
    for (const TableRow &r : tableRows()) {
        QWidget *w = find(QString::fromLatin1(r.name));
        QVERIFY(w);
        auto *button = qobject_cast<QAbstractButton *>(w);
        if (button && button->isChecked()) {
            checked << r.name;
        }
        if (!w->isEnabled()) {
            disabled << r.name;
        }
        if (w->isHidden()) {
            hidden << r.name;
        }
        if (!w->toolTip().isEmpty()) {
            hinted << QStringLiteral("%1: %2").arg(QLatin1String(r.name), w->toolTip());
        }
    }
    QCOMPARE(checked, (QStringList{"SB2", "SLA", "BRM", "CheckBox2"}));
    QCOMPARE(disabled, (QStringList{"CheckBox2", "CheckBox3"}));
    QCOMPARE(hidden, (QStringList{"ScrewPanel9", "Integer_to_Binaer", "Button2", "Edit1",
                                  "Ausgabe_Fenster", "Edit5", "Edit6", "Edit7", "Edit8", "Edit12",
                                  "Edit13", "Edit14", "Edit15"}));
    QCOMPARE(hinted,
             (QStringList{
                 "Button14: typical distance of broadcasters in current band",
                 "Button13: Typical distance of broadcasters in current band",
                 QString::fromUtf8("Button44: Attention - Vorsicht - In the MemoWindow must be a "
                                   "trusted content before storing it_ es muss vor dem Speichern "
                                   "unbedingt eine gültige List im Fenster sein !!!"),
                 "SRColorButton1: Print your frequency listing !"}));
}

// The ranges and opening positions of the scroll bars and the meter.
void TestMainWindow::rangesAsDesigned_data() {
    QTest::addColumn<QList<int>>("range"); // min, max, position
    QTest::newRow("ScrollBar1") << QList<int>{0, 30455, 955};
    QTest::newRow("ScrollBar10") << QList<int>{1, 2, 1};
    QTest::newRow("ScrollBar8") << QList<int>{1, 4, 2};
    QTest::newRow("ScrollBar4") << QList<int>{1, 5, 1};
    QTest::newRow("ScrollBar5") << QList<int>{1, 2, 1};
    QTest::newRow("ScrollBar7") << QList<int>{1, 4, 1};
    QTest::newRow("ScrollBar6") << QList<int>{1, 2, 1};
    QTest::newRow("ScrollBar2") << QList<int>{1, 8, 1};
    QTest::newRow("ScrollBar3") << QList<int>{1, 13, 1};
    QTest::newRow("ScrollBar9") << QList<int>{1, 2, 1};
    QTest::newRow("LEDMeter1") << QList<int>{0, 1000, 0};
}

void TestMainWindow::rangesAsDesigned() {
    QFETCH(QList<int>, range);
    QWidget *w = find(QString::fromLatin1(QTest::currentDataTag()));
    if (auto *bar = qobject_cast<QScrollBar *>(w)) {
        QCOMPARE((QList<int>{bar->minimum(), bar->maximum(), bar->value()}), range);
    } else {
        auto *meter = qobject_cast<LEDMeter *>(w);
        QVERIFY(meter);
        QCOMPARE((QList<int>{meter->minimum(), meter->maximum(), meter->position()}), range);
    }
}

// The table has a row for every control of the design, and no other.
void TestMainWindow::everyDesignedControlHasARow() {
    QStringList named;
    for (const TableRow &r : tableRows()) {
        named << QString::fromLatin1(r.name);
    }
    for (const MemoryRow &m : memoryRows()) {
        named << QString::fromLatin1(m.name);
    }
    for (const char *name : MemoryNames) {
        QVERIFY2(named.removeOne(QString::fromLatin1(name)), name);
    }
    QStringList designed{"ScrewPanel1",
                         "ScrewPanel2",
                         "ScrewPanel3",
                         "ScrewPanel4",
                         "ScrewPanel5",
                         "ScrewPanel6",
                         "ScrewPanel7",
                         "ScrewPanel8",
                         "ScrewPanel9",
                         "ScrewPanel11",
                         "Button12",
                         "Button9",
                         "Button14",
                         "Button13",
                         "ScrollBar1",
                         "C_und_F",
                         "Label11",
                         "Edit2",
                         "Edit4",
                         "Label21",
                         "Label9",
                         "LEDDisplay1",
                         "LEDMeter1",
                         "Label42",
                         "Label43",
                         "Button75",
                         "Edit3",
                         "Listing1",
                         "Edit9",
                         "CheckBox1",
                         "Button49",
                         "Button50",
                         "Button34",
                         "Button44",
                         "SRClock1",
                         "OvalButton1",
                         "Label1",
                         "calc_GO",
                         "cnt_cal",
                         "CheckBox2",
                         "CheckBox3",
                         "SAA1057",
                         "LM7001",
                         "ScrollBar10",
                         "Label33",
                         "Label40",
                         "Label37",
                         "Label38",
                         "Label39",
                         "Label44",
                         "ScrollBar8",
                         "ScrollBar4",
                         "ScrollBar5",
                         "ScrollBar7",
                         "ScrollBar6",
                         "Image1",
                         "DATA1",
                         "CLB1",
                         "DLEN1",
                         "RadioButton1",
                         "RadioButton2",
                         "RadioButton3",
                         "Integer_to_Binaer",
                         "Button2",
                         "Image3",
                         "ListBox1",
                         "Button78",
                         "LM7001_Control",
                         "ScrollBar2",
                         "ScrollBar3",
                         "ScrollBar9",
                         "Label34",
                         "Label35",
                         "Label32",
                         "Image2",
                         "Edit11",
                         "Edit10",
                         "Edit16",
                         "Button79",
                         "Button77",
                         "Edit1",
                         "Ausgabe_Fenster",
                         "SRColorButton1"};
    // The grids' controls, by the rows of gridsAsDesigned.
    for (int d = 0; d <= 9; ++d) {
        designed << QStringLiteral("calc%1").arg(d);
    }
    for (const char *name : {"KBcontrol", "FM", "REF", "CP3", "CP2", "CP1", "CP0", "SB2", "SLA",
                             "PDM0", "PDM1", "BRM", "T3", "T2", "T1", "T0"}) {
        designed << QLatin1String(name);
    }
    for (int n : {2, 3, 4, 5, 6, 7, 8, 10, 13, 14, 15, 16, 17, 18, 19}) {
        designed << QStringLiteral("Label%1").arg(n);
    }
    for (const char *name : {"Phase_0_0",
                             "Phase_0_1",
                             "Phase_1_0",
                             "Phase_1_1",
                             "Strom0023",
                             "Strom007",
                             "Strom023",
                             "Strom07",
                             "Strom23",
                             "STEP_1_KHZ",
                             "STEP_1_25_KHZ",
                             "OUT_no_Test",
                             "OUT_Ref_32_or_40",
                             "OUT_15Bit_DIV",
                             "OUT_Lock_1",
                             "AMcheck",
                             "FMcheck",
                             "LMT0",
                             "LMT1",
                             "LMB0",
                             "LMB1",
                             "LMB2",
                             "LMTB",
                             "LMR0",
                             "LMR1",
                             "LMR2",
                             "LMS",
                             "LM100KHz",
                             "LM50KHz",
                             "LM25KHz",
                             "LM5KHz",
                             "LM10KHz",
                             "LM9KHz",
                             "LM1KHz",
                             "LM5KHz_2"}) {
        designed << QLatin1String(name);
    }
    for (int n = 22; n <= 31; ++n) {
        designed << QStringLiteral("Label%1").arg(n);
    }
    for (int n = 1; n <= 13; ++n) {
        designed << QStringLiteral("LMBD%1").arg(n);
    }
    for (int n : {5, 6, 7, 8, 12, 13, 14, 15}) {
        designed << QStringLiteral("Edit%1").arg(n);
    }
    named.sort();
    designed.sort();
    QCOMPARE(named, designed);
}

void TestMainWindow::memoryGrid() {
    QSet<int> places;
    for (int k = 1; k <= 64; ++k) {
        QPushButton *b = m_form->memoryButton(k);
        QCOMPARE(b->objectName(), QString::fromLatin1(MemoryNames[k - 1]));
        QCOMPARE(b, find(QString::fromLatin1(MemoryNames[k - 1])));
        places.insert(b->x() * 1000 + b->y());
        QCOMPARE(b->text(), QStringLiteral("M8%1").arg(k, 2, 10, QChar('0')));
        QCOMPARE(b->toolTip(), memoryHint(k));
        QCOMPARE(QFontInfo(b->font()).pixelSize(), 8);
    }
    QCOMPARE(places.size(), 64);
    QCOMPARE(m_form->memoryButton(1)->text(), QStringLiteral("M801"));
    QCOMPARE(m_form->memoryButton(64)->text(), QStringLiteral("M864"));
    QCOMPARE(m_form->memoryButton(64)->geometry(), QRect(494 + 24 * 7, 32 + 24 * 7, 25, 20));
    QCOMPARE(m_form->memoryButton(10), m_form->Button58);
    QCOMPARE(m_form->Button58->toolTip(), QString());
}

void TestMainWindow::menu() {
    QCOMPARE(m_form->menuBar(), m_form->MainMenu1);
    QCOMPARE(m_form->MainMenu1->objectName(), QStringLiteral("MainMenu1"));
    // The Port, Stations, Scan and View menus stand before the help menu,
    // which is as designed, with the keys added at its end.
    const QList<QAction *> top = m_form->MainMenu1->actions();
    QCOMPARE(top.size(), 5);
    QCOMPARE(top.first()->menu()->objectName(), QStringLiteral("PortMenu"));
    QCOMPARE(top.at(1)->menu()->objectName(), QStringLiteral("StationsMenu"));
    QCOMPARE(top.at(2)->menu()->objectName(), QStringLiteral("ScanMenu"));
    QCOMPARE(top.at(3)->menu()->objectName(), QStringLiteral("ViewMenu"));
    QCOMPARE(top.last()->menu(), m_form->Hilfe1);
    QCOMPARE(m_form->Hilfe1->title(), QStringLiteral("&Hilfe"));
    QCOMPARE(m_form->Hilfe1->objectName(), QStringLiteral("Hilfe1"));

    QStringList names, texts, visible;
    for (QAction *a : m_form->Hilfe1->actions()) {
        names << a->objectName();
        texts << a->text();
        visible << (a->isVisible() ? QStringLiteral("shown") : QStringLiteral("hidden"));
    }
    QCOMPARE(names, (QStringList{"Inhalt1", "Suchen1", "Hilfebenutzen1", "Info1", "Tasten1"}));
    QCOMPARE(texts,
             (QStringList{"&contents", "&search", "&Hilfe benutzen", "In&fo...", "&Keys..."}));
    QCOMPARE(visible, (QStringList{"shown", "hidden", "hidden", "shown", "shown"}));
    QCOMPARE(m_form->Inhalt1->objectName(), QStringLiteral("Inhalt1"));
    QCOMPARE(m_form->Info1->objectName(), QStringLiteral("Info1"));
    QVERIFY(Receivers::of(m_form->Inhalt1, SIGNAL(triggered(bool))) > 0);
    QVERIFY(Receivers::of(m_form->Info1, SIGNAL(triggered(bool))) > 0);
}

void TestMainWindow::window() {
    QCOMPARE(m_form->windowTitle(), QStringLiteral("SAA 1057 control via RS232"));
    QCOMPARE(m_form->objectName(), QStringLiteral("Form1"));
    QCOMPARE(m_form->size(), QSize(812, 426));
    QCOMPARE(m_form->centralWidget(), m_form->ScrollBox);
    QCOMPARE(m_form->ScrollBox->widget(), m_form->Content);
    QCOMPARE(m_form->Content->size(), QSize(745, 693));
    QCOMPARE(m_form->Content->palette().color(QPalette::Window), QColor(0x80, 0x80, 0x80));
    QCOMPARE(m_form->Content->palette().color(QPalette::WindowText), QColor(0x80, 0x80, 0x00));
    QCOMPARE(m_form->Content->font().pixelSize(), 11);
    QCOMPARE(m_form->Content->font().family(), QStringLiteral("Arial"));

    // Restored to 812 x 426 the content scrolls, the thumb moving it as it is dragged.
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    QScrollBar *v = m_form->ScrollBox->verticalScrollBar();
    QScrollBar *h = m_form->ScrollBox->horizontalScrollBar();
    QVERIFY(v->hasTracking() && h->hasTracking());
    QVERIFY(v->maximum() > 0);
    v->setValue(v->maximum());
    h->setValue(h->maximum());
    // The bottom right control comes into view.
    const QRect seen =
        QRect(m_form->ScrewPanel11->mapTo(m_form->ScrollBox->viewport(), QPoint(0, 0)),
              m_form->ScrewPanel11->size());
    QVERIFY(m_form->ScrollBox->viewport()->rect().contains(QPoint(seen.right(), seen.bottom())));
}

void TestMainWindow::layersOfTheLowerArea() {
    // Stacking on opening: detail area under the picture panel under the LM7001 panel.
    const QList<QObject *> order = m_form->Content->children();
    const auto level = [&](QWidget *w) { return order.indexOf(w); };
    QVERIFY(level(m_form->ScrewPanel8) > level(m_form->Phase_0_0));
    QVERIFY(level(m_form->ScrewPanel8) > level(m_form->DATA1));
    QVERIFY(level(m_form->ScrewPanel9) > level(m_form->ScrewPanel8));

    QWidget *content = m_form->Content;
    const QPoint phase = m_form->Phase_0_0->geometry().center();
    const QPoint lmArea(20, 500);
    auto owner = [&](QPoint at) -> QWidget * {
        QWidget *w = content->childAt(at);
        while (w && w->parentWidget() != content) {
            w = w->parentWidget();
        }
        return w;
    };
    QCOMPARE(owner(phase), m_form->ScrewPanel8);
    m_form->ScrewPanel8->hide(); // what "CAL" does
    QCOMPARE(owner(phase), static_cast<QWidget *>(m_form->Phase_0_0));
    QCOMPARE(owner(m_form->DATA1->geometry().center()), static_cast<QWidget *>(m_form->DATA1));
    m_form->ScrewPanel9->show(); // what the refresh does for the LM7001
    QCOMPARE(owner(lmArea), m_form->ScrewPanel9);
    QCOMPARE(owner(phase), m_form->ScrewPanel9);
    QCOMPARE(owner(m_form->DATA1->geometry().center()), static_cast<QWidget *>(m_form->DATA1));
}

void TestMainWindow::coloursAndFonts_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("pixelSize"); // design size; a caption that does not fit may be smaller
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<QColor>("text");
    QTest::addColumn<QColor>("background"); // invalid: the panel shows through
    const QColor olive(0x80, 0x80, 0x00), silver(0xC0, 0xC0, 0xC0), aqua(0x00, 0xFF, 0xFF), none;
    auto row = [](const char *n, const char *f, int px, bool b, bool i, QColor t, QColor bg) {
        QTest::newRow(n) << QString::fromLatin1(n) << QString::fromLatin1(f) << px << b << i << t
                         << bg;
    };
    row("Button12", "Arial", 11, false, false, olive, none);
    row("C_und_F", "Arial", 13, true, false, olive, none);
    row("Label11", "Arial", 11, true, false, olive, none);
    row("Label9", "Arial", 16, true, false, silver, none);
    row("Label42", "Arial", 13, false, false, silver, none);
    row("Label43", "Arial", 19, false, false, olive, none);
    row("Button38", "MS Serif", 8, false, false, olive, none);
    row("Edit3", "MS Serif", 13, true, false, olive, none);
    row("Listing1", "Arial", 11, false, false, Qt::black, none);
    row("Button50", "Small Fonts", 9, false, false, olive, none);
    row("Label1", "Arial", 16, true, false, Qt::white, none);
    row("calc5", "Arial", 13, true, false, silver, none);
    row("calc_GO", "Arial", 13, true, false, silver, none);
    row("cnt_cal", "Small Fonts", 9, true, false, silver, none);
    row("Button78", "Small Fonts", 9, true, false, olive, none);
    row("SRColorButton1", "Arial Black", 12, true, true, olive, none);
    row("SB2", "Arial", 11, false, false, olive, aqua);
    row("SLA", "Arial", 11, false, false, olive, aqua);
    row("BRM", "Arial", 11, false, false, olive, aqua);
    row("Label10", "Arial", 11, false, false, olive, aqua);
    row("Label13", "Arial", 11, false, false, olive, aqua);
    row("Label15", "Arial", 11, false, false, olive, aqua);
    row("Label33", "Arial", 13, false, false, olive, QColor(0xFF, 0x00, 0xFF));
    row("LM7001_Control", "Arial", 13, false, false, olive, aqua);
    row("CP3", "Arial", 11, false, false, olive, none);
}

void TestMainWindow::coloursAndFonts() {
    QFETCH(QString, name);
    QFETCH(QString, family);
    QFETCH(int, pixelSize);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    QFETCH(QColor, text);
    QFETCH(QColor, background);
    QWidget *w = find(name);
    QVERIFY(w);
    const QFont f = w->font();
    QCOMPARE(f.family(), family);
    QVERIFY2(f.pixelSize() <= pixelSize && f.pixelSize() >= pixelSize - 4,
             qPrintable(QString::number(f.pixelSize())));
    QCOMPARE(f.bold(), bold);
    QCOMPARE(f.italic(), italic);
    const QColor painted = paintedTextColour(w);
    if (painted.isValid()) {
        QVERIFY2(sameColour(painted, text), qPrintable(painted.name() + " painted"));
    } else {
        // A box-only check box draws no caption: the colour it would use.
        QCOMPARE(w->palette().color(w->foregroundRole()), text);
    }
    if (background.isValid()) {
        QVERIFY(w->autoFillBackground());
        QCOMPARE(pixelOf(w, QPoint(w->width() - 1, w->height() - 1)), background);
    } else {
        QCOMPARE(w->autoFillBackground(), false);
    }
}

void TestMainWindow::captionsFitTheirControls() {
    // Where a caption is wider than its control, the font shrinks: no caption
    // of a drawn-caption control is cut.
    QStringList cut;
    const QList<QWidget *> all = m_form->Content->findChildren<QWidget *>();
    for (QWidget *w : all) {
        const bool boxOnly = qobject_cast<QCheckBox *>(w) && w->width() <= 25;
        auto *label = qobject_cast<QLabel *>(w);
        if (boxOnly || (label && (label->wordWrap() || !label->pixmap().isNull())) ||
            (!label && !qobject_cast<QAbstractButton *>(w))) {
            continue;
        }
        const QString t = textOf(w);
        if (t.isEmpty() ||
            (t.contains(' ') && qobject_cast<QPushButton *>(w) && w->height() >= 25)) {
            continue; // wrapped two-line captions are checked by eye
        }
        if (QFontMetrics(w->font()).horizontalAdvance(t) > captionRoom(w) + 1) {
            cut << w->objectName();
        }
    }
    QCOMPARE(cut, QStringList());
    // The option-bit boxes keep their captions but show only the box.
    QImage box = m_form->CP3->grab().toImage();
    QCOMPARE(m_form->CP3->text(), QStringLiteral("CP3"));
    const QColor olive(0x80, 0x80, 0x00);
    for (int y = 0; y < box.height(); ++y) {
        for (int x = 0; x < box.width(); ++x) {
            QVERIFY2(box.pixelColor(x, y) != olive, "no caption text drawn beside the box");
        }
    }
}

// A label the design sizes to its caption is drawn in its own font at the
// design's size, at its place, and is as wide as that caption: its font is
// never shrunk to a size measured in the window's smaller or lighter font.
void TestMainWindow::labelsOfNaturalSizeGrowToTheirCaption_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QPoint>("place");
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<bool>("bold");
    QTest::newRow("Label42") << "Label42" << QPoint(282, 112) << 13 << false;
    QTest::newRow("Label33") << "Label33" << QPoint(384, 431) << 13 << false;
    QTest::newRow("LM7001_Control") << "LM7001_Control" << QPoint(304, 8) << 13 << false;
    QTest::newRow("Label11, the window's size, bold")
        << "Label11" << QPoint(230, 236) << 11 << true;
    QTest::newRow("Label21, the window's size, bold")
        << "Label21" << QPoint(406, 236) << 11 << true;
}

void TestMainWindow::labelsOfNaturalSizeGrowToTheirCaption() {
    QFETCH(QString, name);
    QFETCH(QPoint, place);
    QFETCH(int, pixelSize);
    QFETCH(bool, bold);
    auto *label = qobject_cast<QLabel *>(find(name));
    QVERIFY(label);
    QCOMPARE(QFontInfo(label->font()).pixelSize(), pixelSize);
    QCOMPARE(label->font().bold(), bold);
    QCOMPARE(label->pos(), place);
    const int caption = QFontMetrics(label->font()).horizontalAdvance(label->text());
    QVERIFY2(caption <= label->contentsRect().width(),
             qPrintable(QStringLiteral("caption %1 px, label %2 px")
                            .arg(caption)
                            .arg(label->contentsRect().width())));
    QVERIFY(QFontMetrics(label->font()).height() <= label->contentsRect().height());
}

void TestMainWindow::everyButtonHasAHandler() {
    QStringList unbound;
    for (QAbstractButton *b : m_form->Content->findChildren<QAbstractButton *>()) {
        const bool clickable = !qobject_cast<QCheckBox *>(b) && !qobject_cast<QRadioButton *>(b);
        if (clickable && Receivers::of(b, SIGNAL(clicked(bool))) == 0) {
            unbound << b->objectName();
        }
    }
    QCOMPARE(unbound, QStringList());
    QVERIFY(Receivers::of(m_form->ScrollBar1, SIGNAL(valueChanged(int))) > 0);
    QVERIFY(Receivers::of(m_form->ScrollBar10, SIGNAL(valueChanged(int))) > 0);
    QVERIFY(Receivers::of(m_form->LEDDisplay1, SIGNAL(changed())) > 0);
    // The option controls are polled, not bound.
    QCOMPARE(Receivers::of(m_form->ScrollBar8, SIGNAL(valueChanged(int))), 0);
    QCOMPARE(Receivers::of(m_form->SB2, SIGNAL(clicked(bool))), 0);
}

void TestMainWindow::navyIsSeeThrough() {
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    QCoreApplication::processEvents();
    AnalogClock *clock = m_form->SRClock1;
    const QRegion navy = clock->navyRegion();
    QVERIFY(!navy.isEmpty());
    // Counts the navy pixels in view that the mask leaves out; -1 if one is
    // kept or if a solid place is left out.
    auto keyedPixels = [&] {
        const QRegion mask = m_form->mask();
        const QPoint origin = clock->mapTo(m_form.get(), QPoint(0, 0));
        const QRect viewport(m_form->ScrollBox->viewport()->mapTo(m_form.get(), QPoint(0, 0)),
                             m_form->ScrollBox->viewport()->size());
        int keyed = 0;
        for (const QRect &r : navy) {
            for (const QPoint at : {r.topLeft() + origin, r.bottomRight() + origin}) {
                if (viewport.contains(at)) {
                    if (mask.contains(at)) {
                        return -1;
                    }
                    ++keyed;
                }
            }
        }
        // The face's centre is grey and stays solid, as does the rest of the window.
        if (!mask.contains(clock->faceRect().center().toPoint() + origin) ||
            !mask.contains(m_form->Label9->mapTo(m_form.get(), QPoint(2, 2)))) {
            return -1;
        }
        return keyed;
    };
    QVERIFY(!m_form->mask().isEmpty());
    QVERIFY(keyedPixels() > 0);
    // Scrolled so that the clock moves, the see-through pixels move with it.
    const QPoint before = clock->mapTo(m_form.get(), QPoint(0, 0));
    m_form->ScrollBox->verticalScrollBar()->setValue(40);
    QCoreApplication::processEvents();
    QVERIFY(clock->mapTo(m_form.get(), QPoint(0, 0)) != before);
    QVERIFY(keyedPixels() > 0);
}

// Every band name the refresh writes into Label9 shows in full: the label
// grows to the right from its place to hold the caption in its font, and
// stays clear of the memory grid. One window goes through the whole band
// table, as a user moving the slider would.
void TestMainWindow::bandCaptionsShowWhole() {
    QLabel *label = m_form->Label9;
    for (const BandRow &row : BandTable) {
        const QString caption = QString::fromUtf8(row.caption);
        // The slider moves the VCO; the refresh shows the receiver two ticks on.
        m_form->ScrollBar1->setValue(row.aboveKHz + 1 + 455);
        for (int tick = 0; tick < 3; ++tick) {
            m_form->Timer1Timer();
        }
        QCOMPARE(label->text(), caption);
        const int textWidth = QFontMetrics(label->font()).horizontalAdvance(caption);
        QVERIFY2(label->contentsRect().width() >= textWidth,
                 qPrintable(QStringLiteral("%1: %2 px for %3 px of text")
                                .arg(caption)
                                .arg(label->width())
                                .arg(textWidth)));
        QCOMPARE(label->pos(), QPoint(237, 32));
        QCOMPARE(label->height(), 20);
        QVERIFY2(label->geometry().right() < m_form->Button38->x(), qPrintable(caption));
    }
}

// A recalled station's name shows whole in Label43, on one line: the label
// grows to the right from its place up to the memory grid, and a name too
// long for that room is drawn smaller. The frame progress bar, shown while
// a long transmission goes out, stays clear of it.
void TestMainWindow::stationNameShowsWhole_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("designSize"); // drawn at the design's 19 px
    QTest::addColumn<int>("smallest");    // pixel size it may shrink to
    QTest::newRow("short") << QStringLiteral("AFN") << true << 19;
    QTest::newRow("four words") << QStringLiteral("BBC Radio 4 LW") << true << 19;
    QTest::newRow("40 characters")
        << QStringLiteral("Radiotelevisione Italiana RAI Internati") << false << 11;
    QTest::newRow("40 wide letters") << QString(40, QLatin1Char('W')) << false << 6;
}

void TestMainWindow::stationNameShowsWhole() {
    QFETCH(QString, name);
    QFETCH(bool, designSize);
    QFETCH(int, smallest);
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    // The ticks take the chip and the IF into the tuner state.
    m_form->Timer1Timer();
    m_form->Timer1Timer();
    StationTable[1] = {name, 198};
    QTest::mouseClick(m_form->Button38, Qt::LeftButton);
    m_bus->settle(); // the station shows once its tuning is out
    QLabel *label = m_form->Label43;
    QCOMPARE(label->text(), name);
    QVERIFY(!label->wordWrap());
    const QFontMetrics metrics(label->font());
    const int textWidth = metrics.horizontalAdvance(name);
    QVERIFY2(label->contentsRect().width() >= textWidth,
             qPrintable(QStringLiteral("%1 px for %2 px of text")
                            .arg(label->contentsRect().width())
                            .arg(textWidth)));
    QVERIFY(metrics.height() <= label->contentsRect().height());
    QCOMPARE(label->pos(), QPoint(246, 144));
    QCOMPARE(label->height(), 24);
    QCOMPARE(QFontInfo(label->font()).pixelSize() == 19, designSize);
    QVERIFY2(QFontInfo(label->font()).pixelSize() >= smallest,
             qPrintable(QString::number(QFontInfo(label->font()).pixelSize())));
    QVERIFY(label->geometry().right() < m_form->Button38->x()); // the memory grid
    QVERIFY(!label->geometry().intersects(m_form->FrameProgress->geometry()));
    QCOMPARE(m_form->FrameProgress->parentWidget(), label->parentWidget());
    // Nothing of the panel stands over the name.
    for (QWidget *w : m_form->Content->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        const bool above =
            m_form->Content->children().indexOf(w) > m_form->Content->children().indexOf(label);
        QVERIFY2(w == label || !above || w->isHidden() || w == m_form->FrameProgress ||
                     !w->geometry().intersects(label->geometry()),
                 qPrintable(w->objectName()));
    }
    // The next, shorter name gets the design's size back.
    StationTable[2] = {QStringLiteral("AFN"), 873};
    QTest::mouseClick(m_form->Button51, Qt::LeftButton);
    m_bus->settle();
    QCOMPARE(label->text(), QStringLiteral("AFN"));
    QCOMPARE(QFontInfo(label->font()).pixelSize(), 19);
}

// A click in a bar's trough moves it by one toward the click, as its arrows
// do, whatever the bar's range; the thumb keeps its size.
void TestMainWindow::troughClickStepsByOne_data() {
    QTest::addColumn<QString>("bar");
    QTest::addColumn<bool>("right"); // of the thumb
    QTest::addColumn<int>("value");
    QTest::newRow("ScrollBar1 right") << "ScrollBar1" << true << 956;
    QTest::newRow("ScrollBar1 left") << "ScrollBar1" << false << 954;
    QTest::newRow("ScrollBar8 right") << "ScrollBar8" << true << 3;
    QTest::newRow("ScrollBar8 left") << "ScrollBar8" << false << 1;
    QTest::newRow("ScrollBar4 right") << "ScrollBar4" << true << 2;
}

void TestMainWindow::troughClickStepsByOne() {
    QFETCH(QString, bar);
    QFETCH(bool, right);
    QFETCH(int, value);
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    // "CAL" uncovers the SAA1057 selectors; the refresh hides the LM7001
    // panel again.
    m_form->cnt_cal->click();
    m_form->Timer1Timer();
    auto *b = m_form->findChild<QScrollBar *>(bar);
    QVERIFY(b);
    QStyleOptionSlider opt;
    opt.initFrom(b);
    opt.orientation = b->orientation();
    opt.minimum = b->minimum();
    opt.maximum = b->maximum();
    opt.sliderPosition = b->sliderPosition();
    opt.sliderValue = b->value();
    opt.singleStep = b->singleStep();
    opt.pageStep = b->pageStep();
    opt.subControls = QStyle::SC_All;
    auto rect = [&](QStyle::SubControl sc) {
        return b->style()->subControlRect(QStyle::CC_ScrollBar, &opt, sc, b);
    };
    const QRect thumb = rect(QStyle::SC_ScrollBarSlider);
    const QRect trough = rect(right ? QStyle::SC_ScrollBarAddPage : QStyle::SC_ScrollBarSubPage);
    QVERIFY2(!trough.isEmpty(), "the bar has a trough on that side");
    const QPoint at = b->mapTo(m_form->Content, trough.center());
    QCOMPARE(m_form->Content->childAt(at), b); // nothing covers it
    QTest::mouseClick(b, Qt::LeftButton, {}, trough.center());
    QCOMPARE(b->value(), value);
    opt.sliderPosition = b->sliderPosition();
    opt.sliderValue = b->value();
    QCOMPARE(rect(QStyle::SC_ScrollBarSlider).width(), thumb.width());
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
