// SPDX-License-Identifier: GPL-3.0-or-later

// The main window as the user finds it on opening: every control under its
// name, on its panel, at its place, with its caption, state, range and hint;
// the memory grid, the menu, the three layers of the lower area, the
// see-through navy of the clock, and a receiver behind every button.
#include "app/Form1.h"
#include "app/widgets/AnalogClock.h"
#include "app/widgets/LEDButton.h"
#include "app/widgets/LEDDisplay.h"
#include "app/widgets/LEDMeter.h"
#include "app/widgets/ScrewPanel.h"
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
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QStyleOptionSlider>
#include <QTest>
#include <memory>

namespace {

const QString NoText = QStringLiteral("<no text>");
constexpr int Natural = -1; // size left to the control (auto-sized captions)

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
    void troughClickStepsByOne_data();
    void troughClickStepsByOne();
};

void TestMainWindow::controls_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("geometry"); // width/height Natural: left to the control
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("checked"); // -1: not a check box
    QTest::addColumn<bool>("shown");  // not explicitly hidden
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QList<int>>("range"); // min, max, position
    QTest::addColumn<QString>("hint");

    struct Row {
        const char *name, *kind, *parent;
        int x, y, w, h;
        QString text = NoText;
        int checked = -1;
        bool shown = true, enabled = true;
        QList<int> range = {};
        QString hint = {};
    };
    auto add = [](const Row &r) {
        QTest::newRow(r.name) << QString::fromLatin1(r.kind) << QString::fromLatin1(r.parent)
                              << QRect(r.x, r.y, r.w, r.h) << r.text << r.checked << r.shown
                              << r.enabled << r.range << r.hint;
    };
    const char *C = "Content";
    const int N = Natural;
    const char *PB = "QPushButton", *LB = "QLabel", *ED = "QLineEdit", *CB = "QCheckBox",
               *SB = "QScrollBar", *SP = "ScrewPanel";

    // frame and panels
    add({"ScrewPanel5", SP, C, 0, 0, 49, 304});
    add({"ScrewPanel2", SP, C, 0, 304, 49, 369});
    add({"ScrewPanel3", SP, C, 694, 0, 49, 307});
    add({"ScrewPanel4", SP, C, 694, 306, 49, 367});
    add({"ScrewPanel6", SP, C, 46, 0, 649, 25});
    add({"ScrewPanel11", SP, C, 0, 673, 745, 20});
    add({"ScrewPanel1", SP, C, 46, 260, 649, 89});
    add({"ScrewPanel7", SP, C, 48, 387, 647, 41});
    add({"ScrewPanel8", SP, C, 40, 424, 657, 249});
    add({"ScrewPanel9", SP, C, 0, 424, 561, 253, NoText, -1, false});
    // frequency entry and display
    add({"Button12", PB, C, 78, 208, 33, 18, "-1"});
    add({"Button9", PB, C, 110, 208, 33, 18, "+1"});
    add({"Button14",
         PB,
         C,
         150,
         208,
         33,
         18,
         "-9",
         -1,
         true,
         true,
         {},
         "typical distance of broadcasters in current band"});
    add({"Button13",
         PB,
         C,
         182,
         208,
         33,
         18,
         "+9",
         -1,
         true,
         true,
         {},
         "Typical distance of broadcasters in current band"});
    add({"ScrollBar1", SB, C, 70, 224, 153, 9, NoText, -1, true, true, {0, 30455, 955}});
    add({"C_und_F", PB, C, 78, 232, 137, 18, "Go"});
    add({"Label11", LB, C, 230, 236, N, N, "VCO Frequency"});
    add({"Edit2", ED, C, 318, 230, 41, 21, "0"});
    add({"Edit4", ED, C, 358, 230, 41, 22, "455"});
    add({"Label21", LB, C, 406, 236, N, N, "IF"});
    add({"Label9", LB, C, 237, 32, 155, 20, "FM - Ultrakurzwelle"});
    add({"LEDDisplay1", "LEDDisplay", C, 246, 56, 233, 41});
    add({"LEDMeter1", "LEDMeter", C, 246, 96, 233, 17});
    add({"Label42", LB, C, 282, 112, N, N, "Receiver frequency in  KHz"});
    add({"Label43", LB, C, 246, 144, 72, 24, ""});
    // memory grid by its formula, then what stands below it
    for (int k = 1; k <= 64; ++k) {
        const int r = (k - 1) / 8, c = (k - 1) % 8;
        add({MemoryNames[k - 1],
             PB,
             C,
             494 + 24 * c,
             32 + 24 * r,
             25,
             20,
             QStringLiteral("M8%1").arg(k, 2, 10, QChar('0')),
             -1,
             true,
             true,
             {},
             memoryHint(k)});
    }
    add({"Button75", PB, C, 494, 224, 57, 33, "Program Channels"});
    add({"Edit3", ED, C, 574, 224, 33, 24, "ch0"});
    // listing corner and channel-list bar
    add({"Listing1", "QPlainTextEdit", C, 54, 32, 177, 137, ""});
    add({"Edit9", ED, C, 62, 176, 137, 22, "Frequenzlisten_Name"});
    add({"CheckBox1", CB, C, 206, 176, 25, 17, "CheckBox1", 0});
    add({"Button49", PB, "ScrewPanel7", 24, 8, 81, 25, "MemoWindow Clear"});
    add({"Button50", PB, "ScrewPanel7", 184, 8, 89, 25, "LoadAndStore from ChannelList"});
    add({"Button34", PB, "ScrewPanel7", 280, 8, 73, 25, "ReadAndShow ChannelList"});
    add({"Button44",
         PB,
         "ScrewPanel7",
         360,
         8,
         81,
         25,
         "StoreAllTo ChannelList",
         -1,
         true,
         true,
         {},
         QString::fromUtf8(
             "Attention - Vorsicht - In the MemoWindow must be a trusted content before storing "
             "it_ es "
             "muss vor dem Speichern unbedingt eine gültige List im Fenster sein !!!")});
    // instrument strip
    add({"SRClock1", "AnalogClock", "ScrewPanel1", 24, 8, 81, 73});
    add({"OvalButton1", "OvalButton", "ScrewPanel1", 272, 24, 81, 49, "OFF"});
    add({"Label1", LB, "ScrewPanel1", 448, 8, N, N, ""});
    const int keyX[3] = {512, 528, 544}, keyY[3] = {8, 24, 40};
    for (int d = 1; d <= 9; ++d) {
        static QByteArray names[10];
        names[d] = "calc" + QByteArray::number(d);
        add({names[d].constData(), PB, "ScrewPanel1", keyX[(d - 1) % 3], keyY[(d - 1) / 3], 17, 17,
             QString::number(d)});
    }
    add({"calc0", PB, "ScrewPanel1", 528, 56, 17, 17, "0"});
    add({"calc_GO", PB, "ScrewPanel1", 544, 64, 33, 17, "Go"});
    add({"cnt_cal", PB, "ScrewPanel1", 600, 32, 33, 25, "CAL"});
    // option-bit row by its formula
    const char *bits[16] = {"KBcontrol", "FM",   "REF",  "CP3", "CP2", "CP1", "CP0", "SB2",
                            "SLA",       "PDM0", "PDM1", "BRM", "T3",  "T2",  "T1",  "T0"};
    const char *labels[16] = {"Label2",  "Label3",  "Label4",  "Label5",  "Label6", "Label7",
                              "Label8",  "Label10", "Label13", "Label14", nullptr,  "Label15",
                              "Label16", "Label17", "Label18", "Label19"};
    const char *captions[16] = {"KB",  "FM",     "REF", "CP3", "CP2", "CP1", "CP0", "SB2",
                                "SLA", "PDM0/1", "",    "BRM", "T3",  "T2",  "T1",  "T0"};
    for (int i = 0; i < 16; ++i) {
        const int x = 190 + 24 * i;
        const bool on = i == 7 || i == 8 || i == 11; // SB2, SLA, BRM
        add({bits[i], CB, C, x, 352, 17, 25, bits[i], on});
        if (labels[i]) {
            add({labels[i], LB, C, x, 376, i == 9 ? 36 : N, N, captions[i]});
        }
    }
    add({"CheckBox2", CB, C, 80, 352, N, N, "RS232", 1, true, false});
    add({"CheckBox3", CB, C, 80, 369, N, N, "USB", 0, true, false});
    add({"SAA1057", CB, C, 600, 352, N, N, "SAA1057", 0});
    add({"LM7001", CB, C, 600, 368, N, N, "LM7001", 0});
    add({"ScrollBar10", SB, C, 664, 368, 25, 9, NoText, -1, true, true, {1, 2, 1}});
    // SAA1057 detail area
    add({"Label33", LB, C, 384, 431, N, N, "SAA1057_Control"});
    add({"Label40", LB, C, 142, 432, N, N, "digital phasedetector"});
    add({"ScrollBar8", SB, C, 142, 520, 33, 9, NoText, -1, true, true, {1, 4, 2}});
    const char *phase[4][2] = {{"Phase_0_0", "auto on/off (0/0)"},
                               {"Phase_0_1", "auto on/off [0/1]"},
                               {"Phase_1_0", "on {forced} [1/0"},
                               {"Phase_1_1", "on {forced} [1/1]"}};
    for (int i = 0; i < 4; ++i) {
        add({phase[i][0], CB, C, 150, 448 + 16 * i, 99, N, phase[i][1], 0});
    }
    add({"Label37", LB, C, 62, 496, N, N, "current_factor"});
    add({"ScrollBar4", SB, C, 62, 600, 33, 9, NoText, -1, true, true, {1, 5, 1}});
    const char *current[5][2] = {{"Strom0023", "0,023 mA"},
                                 {"Strom007", "0,07   mA"},
                                 {"Strom023", "0,23   mA"},
                                 {"Strom07", "0,7     mA"},
                                 {"Strom23", "2,3     mA"}};
    for (int i = 0; i < 5; ++i) {
        add({current[i][0], CB, C, 70, 512 + 16 * i, 65, N, current[i][1], 0});
    }
    add({"Label38", LB, C, 182, 544, N, N, "Tuning Steps"});
    add({"ScrollBar5", SB, C, 174, 600, 33, 9, NoText, -1, true, true, {1, 2, 1}});
    add({"STEP_1_KHZ", CB, C, 182, 560, 70, N, "1      KHz", 0});
    add({"STEP_1_25_KHZ", CB, C, 182, 576, 70, N, "1,25 KHz", 0});
    add({"Label39", LB, C, 326, 512, N, N, "test signal"});
    add({"ScrollBar7", SB, C, 278, 648, 33, 9, NoText, -1, true, true, {1, 4, 1}});
    const char *test[4][2] = {{"OUT_no_Test", "no testsignal"},
                              {"OUT_Ref_32_or_40", "Output 32/40 KHz"},
                              {"OUT_15Bit_DIV", "Output prog 15bit"},
                              {"OUT_Lock_1", "Output Lock:1"}};
    for (int i = 0; i < 4; ++i) {
        add({test[i][0], CB, C, 286, 576 + 16 * i, N, N, test[i][1], 0});
    }
    add({"ScrollBar6", SB, C, 414, 616, 33, 9, NoText, -1, true, true, {1, 2, 1}});
    add({"AMcheck", CB, C, 422, 576, N, N, "AM (0.5 - 32 MHz)", 0});
    add({"FMcheck", CB, C, 422, 592, N, N, "FM ( 70 - 120 MHz )", 0});
    add({"Image1", LB, C, 254, 448, 235, 112});
    // single-command group
    add({"Label44", LB, C, 566, 456, N, N, "Single_Commands"});
    add({"DATA1", "LEDButton", C, 586, 482, 41, 25, "DATA1"});
    add({"CLB1", "LEDButton", C, 586, 514, 41, 25, "CLB1"});
    add({"DLEN1", "LEDButton", C, 586, 546, 41, 25, "DLEN1"});
    add({"RadioButton1", "QRadioButton", C, 632, 481, 41, 9, "C1", 0});
    add({"RadioButton2", "QRadioButton", C, 632, 489, 41, 9, "c2", 0});
    add({"RadioButton3", "QRadioButton", C, 632, 497, 41, 9, "c3", 0});
    add({"Integer_to_Binaer", PB, C, 542, 482, 41, 18, "To_BIN", -1, false});
    add({"Button2", PB, C, 542, 514, 41, 18, "Send_BIN", -1, false});
    // picture and directory panel
    add({"Image3", LB, "ScrewPanel8", 160, 0, 345, 249});
    add({"ListBox1", "QListWidget", "ScrewPanel8", 528, 16, 121, 81});
    add({"Button78", PB, "ScrewPanel8", 552, 104, 73, 17, "Directory c:\\"});
    // LM7001 panel
    const char *P9 = "ScrewPanel9";
    add({"LM7001_Control", LB, P9, 304, 8, N, N, "LM7001_Control"});
    const char *lmBits[10][3] = {{"LMT0", "Label22", "T0"}, {"LMT1", "Label23", "T1"},
                                 {"LMB0", "Label24", "B0"}, {"LMB1", "Label25", "B1"},
                                 {"LMB2", "Label26", "B2"}, {"LMTB", "Label27", "TB"},
                                 {"LMR0", "Label28", "R0"}, {"LMR1", "Label29", "R1"},
                                 {"LMR2", "Label30", "R2"}, {"LMS", "Label31", "S"}};
    for (int i = 0; i < 10; ++i) {
        add({lmBits[i][0], CB, P9, 32 + 24 * i, 8, 17, 9, i == 0 ? "" : "CheckBox4", 0});
        add({lmBits[i][1], LB, P9, 32 + 24 * i, 24, N, N, lmBits[i][2]});
    }
    const char *refs[8][2] = {{"LM100KHz", "100 KHz"}, {"LM50KHz", "50 KHz"}, {"LM25KHz", "25 KHz"},
                              {"LM5KHz", "5 KHz"},     {"LM10KHz", "10 KHz"}, {"LM9KHz", "9 KHz"},
                              {"LM1KHz", "1 KHz"},     {"LM5KHz_2", "5 KHz"}};
    for (int i = 0; i < 8; ++i) {
        add({refs[i][0], CB, P9, 32, 64 + 16 * i, N, N, refs[i][1], 0});
    }
    add({"ScrollBar2", SB, P9, 24, 208, 33, 9, NoText, -1, true, true, {1, 8, 1}});
    add({"Label34", LB, P9, 112, 80, N, N, "VCO"});
    add({"Edit11", ED, P9, 144, 80, 81, 22, "Edit11"});
    add({"Label35", LB, P9, 112, 120, N, N, "CTL"});
    add({"Edit10", ED, P9, 144, 120, 81, 22, "Edit10"});
    for (int n = 1; n <= 13; ++n) {
        static QByteArray names[14];
        names[n] = "LMBD" + QByteArray::number(n);
        add({names[n].constData(), CB, P9, n <= 10 ? 256 : 312,
             64 + 16 * (n <= 10 ? n - 1 : n - 11), N, N, QStringLiteral("BD%1").arg(n), 0});
    }
    add({"ScrollBar3", SB, P9, 312, 128, 33, 9, NoText, -1, true, true, {1, 13, 1}});
    add({"ScrollBar9", SB, P9, 312, 168, 33, 9, NoText, -1, true, true, {1, 2, 1}});
    add({"Label32", LB, P9, 360, 168, N, N, "AM/FM"});
    add({"Button79", PB, P9, 120, 192, 49, 17, "M3 start"});
    add({"Edit16", ED, P9, 336, 200, 225, 22, "Edit16"});
    add({"Button77", PB, P9, 360, 224, 177, 25, "show_binary"});
    add({"Image2", LB, P9, 384, 40, 161, 113});
    // hidden fields
    add({"Edit1", ED, C, 70, 472, N, N, "Edit1", -1, false});
    add({"Ausgabe_Fenster", ED, C, 70, 440, N, N, "Ausgabe_Fenster", -1, false});
    const int hiddenX[4] = {534, 574, 614, 654}, panelX[4] = {32, 112, 184, 256};
    for (int i = 0; i < 4; ++i) {
        static QByteArray lower[4], upper[4];
        lower[i] = "Edit" + QByteArray::number(5 + i);
        upper[i] = "Edit" + QByteArray::number(12 + i);
        add({lower[i].constData(), ED, C, hiddenX[i], 603, N, N, QString::fromLatin1(lower[i]), -1,
             false});
        add({upper[i].constData(), ED, "ScrewPanel6", panelX[i], 0, N, N,
             QString::fromLatin1(upper[i]), -1, false});
    }
    // print button
    add({"SRColorButton1",
         "ColorButton",
         "ScrewPanel5",
         16,
         88,
         17,
         25,
         "P",
         -1,
         true,
         true,
         {},
         "Print your frequency listing !"});
}

void TestMainWindow::controls() {
    QFETCH(QString, kind);
    QFETCH(QString, parent);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    QFETCH(int, checked);
    QFETCH(bool, shown);
    QFETCH(bool, enabled);
    QFETCH(QList<int>, range);
    QFETCH(QString, hint);

    const QString name = QString::fromLatin1(QTest::currentDataTag());
    QList<QWidget *> all = m_form->findChildren<QWidget *>(name);
    QCOMPARE(all.size(), 1);
    QWidget *w = all.first();
    QCOMPARE(QString::fromLatin1(w->metaObject()->className()), kind);
    QCOMPARE(w->parentWidget()->objectName(), parent);
    QCOMPARE(w->pos(), geometry.topLeft());
    if (geometry.width() != Natural) {
        QCOMPARE(w->width(), geometry.width());
    }
    if (geometry.height() != Natural) {
        QCOMPARE(w->height(), geometry.height());
    }
    QVERIFY2(w->width() > 0 && w->height() > 0, "an auto-sized control has a size");
    if (text != NoText) {
        QCOMPARE(textOf(w), text);
    }
    if (checked >= 0) {
        auto *b = qobject_cast<QAbstractButton *>(w);
        QVERIFY(b && b->isCheckable());
        QCOMPARE(int(b->isChecked()), checked);
    }
    QCOMPARE(!w->isHidden(), shown);
    QCOMPARE(w->isEnabled(), enabled);
    if (!range.isEmpty()) {
        auto *bar = qobject_cast<QScrollBar *>(w);
        QVERIFY(bar);
        QCOMPARE(bar->orientation(), Qt::Horizontal);
        QCOMPARE((QList<int>{bar->minimum(), bar->maximum(), bar->value()}), range);
        QCOMPARE(bar->pageStep(), 0);
        QCOMPARE(bar->singleStep(), 1);
    }
    QCOMPARE(w->toolTip(), hint);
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
