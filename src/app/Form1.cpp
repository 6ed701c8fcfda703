#include "app/Form1.h"

#include "app/widgets/AnalogClock.h"
#include "app/widgets/BoxOnlyCheckBox.h"
#include "app/widgets/ColorButton.h"
#include "app/widgets/ColourKeyMask.h"
#include "app/widgets/DesignFont.h"
#include "app/widgets/FixedRowDelegate.h"
#include "app/widgets/InstrumentPaint.h"
#include "app/widgets/LEDButton.h"
#include "app/widgets/LEDDisplay.h"
#include "app/widgets/LEDMeter.h"
#include "app/widgets/LiteralHints.h"
#include "app/widgets/OvalButton.h"
#include "app/widgets/PanelPictures.h"
#include "app/widgets/ScrewPanel.h"
#include "app/widgets/SmallRadioButton.h"
#include "app/widgets/WrapButton.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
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
#include <QTimer>

#include <algorithm>

namespace {

using instrument::Aqua;
using instrument::Black;
using instrument::designFont;
using instrument::Fuchsia;
using instrument::lmChip;
using instrument::MediumGrey;
using instrument::Navy;
using instrument::Olive;
using instrument::receiverFront;
using instrument::saaSchematic;
using instrument::Silver;
using instrument::SkyBlue;
using instrument::White;

constexpr int RestoredWidth = 812;
constexpr int RestoredHeight = 426;
constexpr int ContentWidth = 745;
constexpr int ContentHeight = 693;
constexpr int CheckBoxHeight =
    17; // a check box or radio button whose height the layout leaves open

template <typename W, typename... Args> W *make(QWidget *parent, const char *name, Args &&...args) {
    auto *w = new W(std::forward<Args>(args)..., parent);
    w->setObjectName(QLatin1String(name));
    return w;
}

void setTextColour(QWidget *w, const QColor &c) {
    // Edit fields paint what is typed in the Text role; their foreground
    // role (WindowText) colours only their frame's parts, such as the
    // listing's scroll bar arrows.
    const bool edit = qobject_cast<QPlainTextEdit *>(w) || qobject_cast<QLineEdit *>(w);
    QPalette pal = w->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        pal.setColor(group, w->foregroundRole(), c);
        if (edit) {
            pal.setColor(group, QPalette::Text, c);
        }
    }
    w->setPalette(pal);
}

void setBackground(QWidget *w, const QColor &c) {
    QPalette pal = w->palette();
    pal.setColor(w->backgroundRole(), c);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

// Button shadow comes from the system palette (its dark shade); Qt has no
// application-workspace role, so that one keeps the classic value.
QColor buttonShadowColour() {
    const QColor dark = QApplication::palette().color(QPalette::Active, QPalette::Dark);
    return dark.isValid() ? dark : instrument::ButtonShadow;
}

// Width that a control's caption may take before the font is shrunk.
int captionWidth(QWidget *w) {
    QStyleOptionButton opt;
    opt.initFrom(w);
    opt.rect = w->rect();
    if (qobject_cast<QRadioButton *>(w)) {
        return w->style()->subElementRect(QStyle::SE_RadioButtonContents, &opt, w).width();
    }
    if (qobject_cast<QCheckBox *>(w)) {
        return w->style()->subElementRect(QStyle::SE_CheckBoxContents, &opt, w).width();
    }
    if (qobject_cast<QPushButton *>(w)) {
        return w->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, w).width();
    }
    return w->width();
}

// Place and caption of every control, relative to the panel it stands on.
// A width or height of 0 takes the control's natural size (auto-sized
// labels and check boxes).
struct Place {
    const char *name;
    int x, y, w, h;
    const char *text;
};

// clang-format off
const Place Places[] = {
    // frame rails, strips and the layered panels
    {"ScrewPanel5",        0,   0,  49, 304, nullptr},
    {"ScrewPanel2",        0, 304,  49, 369, nullptr},
    {"ScrewPanel3",      694,   0,  49, 307, nullptr},
    {"ScrewPanel4",      694, 306,  49, 367, nullptr},
    {"ScrewPanel6",       46,   0, 649,  25, nullptr},
    {"ScrewPanel11",       0, 673, 745,  20, nullptr},
    {"ScrewPanel1",       46, 260, 649,  89, nullptr},
    {"ScrewPanel7",       48, 387, 647,  41, nullptr},
    {"ScrewPanel8",       40, 424, 657, 249, nullptr},
    {"ScrewPanel9",        0, 424, 561, 253, nullptr},
    // frequency entry and display
    {"Button12",          78, 208,  33,  18, "-1"},
    {"Button9",          110, 208,  33,  18, "+1"},
    {"Button14",         150, 208,  33,  18, "-9"},
    {"Button13",         182, 208,  33,  18, "+9"},
    {"ScrollBar1",        70, 224, 153,   9, nullptr},
    {"C_und_F",           78, 232, 137,  18, "Go"},
    {"Label11",          230, 236,   0,   0, "VCO Frequency"},
    {"Edit2",            318, 230,  41,  21, "0"},
    {"Edit4",            358, 230,  41,  22, "455"},
    {"Label21",          406, 236,   0,   0, "IF"},
    {"Label9",           237,  32, 155,  20, "FM - Ultrakurzwelle"},
    {"LEDDisplay1",      246,  56, 233,  41, nullptr},
    {"LEDMeter1",        246,  96, 233,  17, nullptr},
    {"Label42",          282, 112,   0,   0, "Receiver frequency in  KHz"},
    {"Label43",          246, 144,  72,  24, ""},
    // below the memory grid
    {"Button75",         494, 224,  57,  33, "Program Channels"},
    {"Edit3",            574, 224,  33,  24, "ch0"},
    // listing corner and channel-list bar (ScrewPanel7)
    {"Listing1",          54,  32, 177, 137, nullptr},
    {"Edit9",             62, 176, 137,  22, "Frequenzlisten_Name"},
    {"CheckBox1",        206, 176,  25,  17, "CheckBox1"},
    {"Button49",          24,   8,  81,  25, "MemoWindow Clear"},
    {"Button50",         184,   8,  89,  25, "LoadAndStore from ChannelList"},
    {"Button34",         280,   8,  73,  25, "ReadAndShow ChannelList"},
    {"Button44",         360,   8,  81,  25, "StoreAllTo ChannelList"},
    // instrument strip (ScrewPanel1)
    {"SRClock1",          24,   8,  81,  73, nullptr},
    {"OvalButton1",      272,  24,  81,  49, "OFF"},
    {"Label1",           448,   8,  60,  19, ""},
    {"calc1",            512,   8,  17,  17, "1"},
    {"calc2",            528,   8,  17,  17, "2"},
    {"calc3",            544,   8,  17,  17, "3"},
    {"calc4",            512,  24,  17,  17, "4"},
    {"calc5",            528,  24,  17,  17, "5"},
    {"calc6",            544,  24,  17,  17, "6"},
    {"calc7",            512,  40,  17,  17, "7"},
    {"calc8",            528,  40,  17,  17, "8"},
    {"calc9",            544,  40,  17,  17, "9"},
    {"calc0",            528,  56,  17,  17, "0"},
    {"calc_GO",          544,  64,  33,  17, "Go"},
    {"cnt_cal",          600,  32,  33,  25, "CAL"},
    // option-bit row: interface indicators and chip selector (the bit boxes follow the formula)
    {"CheckBox2",         80, 352,   0,   0, "RS232"},
    {"CheckBox3",         80, 369,   0,   0, "USB"},
    {"SAA1057",          600, 352,   0,   0, "SAA1057"},
    {"LM7001",           600, 368,  64,   0, "LM7001"},
    {"ScrollBar10",      664, 368,  25,   9, nullptr},
    // SAA1057 detail area
    {"Label33",          384, 431,   0,   0, "SAA1057_Control"},
    {"Label40",          142, 432,   0,   0, "digital phasedetector"},
    {"ScrollBar8",       142, 520,  33,   9, nullptr},
    {"Phase_0_0",        150, 448,  99,   0, "auto on/off (0/0)"},
    {"Phase_0_1",        150, 464,  99,   0, "auto on/off [0/1]"},
    {"Phase_1_0",        150, 480,  99,   0, "on {forced} [1/0"},
    {"Phase_1_1",        150, 496,  99,   0, "on {forced} [1/1]"},
    {"Label37",           62, 496,   0,   0, "current_factor"},
    {"ScrollBar4",        62, 600,  33,   9, nullptr},
    {"Strom0023",         70, 512,  65,   0, "0,023 mA"},
    {"Strom007",          70, 528,  65,   0, "0,07   mA"},
    {"Strom023",          70, 544,  65,   0, "0,23   mA"},
    {"Strom07",           70, 560,  65,   0, "0,7     mA"},
    {"Strom23",           70, 576,  65,   0, "2,3     mA"},
    {"Label38",          182, 544,   0,   0, "Tuning Steps"},
    {"ScrollBar5",       174, 600,  33,   9, nullptr},
    {"STEP_1_KHZ",       182, 560,  70,   0, "1      KHz"},
    {"STEP_1_25_KHZ",    182, 576,  70,   0, "1,25 KHz"},
    {"Label39",          326, 512,   0,   0, "test signal"},
    {"ScrollBar7",       278, 648,  33,   9, nullptr},
    {"OUT_no_Test",      286, 576,   0,   0, "no testsignal"},
    {"OUT_Ref_32_or_40", 286, 592,   0,   0, "Output 32/40 KHz"},
    {"OUT_15Bit_DIV",    286, 608,   0,   0, "Output prog 15bit"},
    {"OUT_Lock_1",       286, 624,   0,   0, "Output Lock:1"},
    {"ScrollBar6",       414, 616,  33,   9, nullptr},
    {"AMcheck",          422, 576,   0,   0, "AM (0.5 - 32 MHz)"},
    {"FMcheck",          422, 592,   0,   0, "FM ( 70 - 120 MHz )"},
    {"Image1",           254, 448, 235, 112, nullptr},
    // single-command group
    {"Label44",          566, 456,   0,   0, "Single_Commands"},
    {"DATA1",            586, 482,  41,  25, "DATA1"},
    {"CLB1",             586, 514,  41,  25, "CLB1"},
    {"DLEN1",            586, 546,  41,  25, "DLEN1"},
    {"RadioButton1",     632, 481,  41,   9, "C1"},
    {"RadioButton2",     632, 489,  41,   9, "c2"},
    {"RadioButton3",     632, 497,  41,   9, "c3"},
    {"Integer_to_Binaer",542, 482,  41,  18, "To_BIN"},
    {"Button2",          542, 514,  41,  18, "Send_BIN"},
    // picture and directory panel (ScrewPanel8)
    {"Image3",           160,   0, 345, 249, nullptr},
    {"ListBox1",         528,  16, 121,  81, nullptr},
    {"Button78",         552, 104,  73,  17, "Directory c:\\"},
    // LM7001 panel (ScrewPanel9); the bit boxes follow the formula
    {"LM7001_Control",   304,   8,   0,   0, "LM7001_Control"},
    {"LM100KHz",          32,  64,   0,   0, "100 KHz"},
    {"LM50KHz",           32,  80,   0,   0, "50 KHz"},
    {"LM25KHz",           32,  96,   0,   0, "25 KHz"},
    {"LM5KHz",            32, 112,   0,   0, "5 KHz"},
    {"LM10KHz",           32, 128,   0,   0, "10 KHz"},
    {"LM9KHz",            32, 144,   0,   0, "9 KHz"},
    {"LM1KHz",            32, 160,   0,   0, "1 KHz"},
    {"LM5KHz_2",          32, 176,   0,   0, "5 KHz"},
    {"ScrollBar2",        24, 208,  33,   9, nullptr},
    {"Label34",          112,  80,   0,   0, "VCO"},
    {"Edit11",           144,  80,  81,  22, "Edit11"},
    {"Label35",          112, 120,   0,   0, "CTL"},
    {"Edit10",           144, 120,  81,  22, "Edit10"},
    {"ScrollBar3",       312, 128,  33,   9, nullptr},
    {"ScrollBar9",       312, 168,  33,   9, nullptr},
    {"Label32",          360, 168,   0,   0, "AM/FM"},
    {"Button79",         120, 192,  49,  17, "M3 start"},
    {"Edit16",           336, 200, 225,  22, "Edit16"},
    {"Button77",         360, 224, 177,  25, "show_binary"},
    {"Image2",           384,  40, 161, 113, nullptr},
    // hidden fields; their size is the classic edit field's
    {"Edit1",             70, 472, 121,  21, "Edit1"},
    {"Ausgabe_Fenster",   70, 440, 121,  21, "Ausgabe_Fenster"},
    {"Edit5",            534, 603, 121,  21, "Edit5"},
    {"Edit6",            574, 603, 121,  21, "Edit6"},
    {"Edit7",            614, 603, 121,  21, "Edit7"},
    {"Edit8",            654, 603, 121,  21, "Edit8"},
    {"Edit12",            32,   0, 121,  21, "Edit12"},
    {"Edit13",           112,   0, 121,  21, "Edit13"},
    {"Edit14",           184,   0, 121,  21, "Edit14"},
    {"Edit15",           256,   0, 121,  21, "Edit15"},
    // print button (ScrewPanel5)
    {"SRColorButton1",    16,  88,  17,  25, "P"},
};

// The sixteen SAA1057 option-bit boxes, left to right, with the label under each.
const char *const OptionBits[16][2] = {
    {"KBcontrol", "Label2"}, {"FM", "Label3"},   {"REF", "Label4"},   {"CP3", "Label5"},
    {"CP2", "Label6"},       {"CP1", "Label7"},  {"CP0", "Label8"},   {"SB2", "Label10"},
    {"SLA", "Label13"},      {"PDM0", "Label14"}, {"PDM1", nullptr},  {"BRM", "Label15"},
    {"T3", "Label16"},       {"T2", "Label17"},  {"T1", "Label18"},   {"T0", "Label19"},
};
const char *const OptionBitCaptions[16] = {"KB",  "FM",     "REF", "CP3", "CP2", "CP1", "CP0", "SB2",
                                           "SLA", "PDM0/1", "",    "BRM", "T3",  "T2",  "T1",  "T0"};
constexpr int OptionBitX = 190, OptionBitPitch = 24, OptionBitY = 352, OptionLabelY = 376;
constexpr int OptionBitW = 17, OptionBitH = 25, SharedLabelW = 36;

// The LM7001 control bits on ScrewPanel9, with their labels.
const char *const LmBits[10][3] = {
    {"LMT0", "Label22", "T0"}, {"LMT1", "Label23", "T1"}, {"LMB0", "Label24", "B0"}, {"LMB1", "Label25", "B1"},
    {"LMB2", "Label26", "B2"}, {"LMTB", "Label27", "TB"}, {"LMR0", "Label28", "R0"}, {"LMR1", "Label29", "R1"},
    {"LMR2", "Label30", "R2"}, {"LMS", "Label31", "S"},
};
constexpr int LmBitX = 32, LmBitPitch = 24, LmBitY = 8, LmLabelY = 24, LmBitW = 17, LmBitH = 9;
constexpr int BandBoxX = 256, BandBoxX2 = 312, BandBoxY = 64, BoxPitch = 16, BandBoxW = 56;

// Fonts and text colours that differ from the window's olive Arial 11 px.
struct FontSpec {
    const char *name;
    const char *family;
    int pixelSize;
    bool bold, italic;
    QRgb colour;
};
constexpr QRgb OliveRgb = 0x808000, SilverRgb = 0xC0C0C0, WhiteRgb = 0xFFFFFF, BlackRgb = 0x000000;
const FontSpec Fonts[] = {
    {"C_und_F",        "Arial",       13, true,  false, OliveRgb},
    {"Label11",        "Arial",       11, true,  false, OliveRgb},
    {"Label21",        "Arial",       11, true,  false, OliveRgb},
    {"Label9",         "Arial",       16, true,  false, SilverRgb},
    {"Label42",        "Arial",       13, false, false, SilverRgb},
    {"Label43",        "Arial",       19, false, false, OliveRgb},
    {"Edit3",          "MS Serif",    13, true,  false, OliveRgb},
    {"Listing1",       "Arial",       11, false, false, BlackRgb},
    {"Button49",       "Small Fonts",  9, false, false, OliveRgb},
    {"Button50",       "Small Fonts",  9, false, false, OliveRgb},
    {"Button34",       "Small Fonts",  9, false, false, OliveRgb},
    {"Button44",       "Small Fonts",  9, false, false, OliveRgb},
    {"OvalButton1",    "Arial",       11, true,  false, OliveRgb},
    {"Label1",         "Arial",       16, true,  false, WhiteRgb},
    {"calc0",          "Arial",       13, true,  false, SilverRgb},
    {"calc1",          "Arial",       13, true,  false, SilverRgb},
    {"calc2",          "Arial",       13, true,  false, SilverRgb},
    {"calc3",          "Arial",       13, true,  false, SilverRgb},
    {"calc4",          "Arial",       13, true,  false, SilverRgb},
    {"calc5",          "Arial",       13, true,  false, SilverRgb},
    {"calc6",          "Arial",       13, true,  false, SilverRgb},
    {"calc7",          "Arial",       13, true,  false, SilverRgb},
    {"calc8",          "Arial",       13, true,  false, SilverRgb},
    {"calc9",          "Arial",       13, true,  false, SilverRgb},
    {"calc_GO",        "Arial",       13, true,  false, SilverRgb},
    {"cnt_cal",        "Small Fonts",  9, true,  false, SilverRgb},
    {"Label33",        "Arial",       13, false, false, OliveRgb},
    {"Button78",       "Small Fonts",  9, true,  false, OliveRgb},
    {"LM7001_Control", "Arial",       13, false, false, OliveRgb},
    {"SRColorButton1", "Arial Black", 12, true,  true,  OliveRgb},
};

// Hints at start; the memory buttons' come from their own table.
const char *const Hints[][2] = {
    {"Button14",       "typical distance of broadcasters in current band"},
    {"Button13",       "Typical distance of broadcasters in current band"},
    {"Button44",       "Attention - Vorsicht - In the MemoWindow must be a trusted content before storing it_ es muss "
                       "vor dem Speichern unbedingt eine gültige List im Fenster sein !!!"},
    {"SRColorButton1", "Print your frequency listing !"},
};

struct MemoryHint {
    int channel;
    const char *hint;
};
const MemoryHint MemoryHints[] = {
    {1, "Memory_801_Free"}, {2, "Memory_802_Free"}, {3, "Memory_803_Free"}, {4, "Memory_804_Free"},
    {25, "free"}, {26, "free"}, {27, "free"}, {28, "free"}, {29, "free"}, {30, "free"}, {31, "free"},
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
constexpr int GridX = 494, GridY = 32, GridPitch = 24, MemoryW = 25, MemoryH = 20;

// Selector scroll bars: range and position at start.
struct Range {
    const char *name;
    int min, max, position;
};
const Range Ranges[] = {
    {"ScrollBar1", 0, 30455, 955}, {"ScrollBar10", 1, 2, 1}, {"ScrollBar8", 1, 4, 2},
    {"ScrollBar4", 1, 5, 1},       {"ScrollBar5", 1, 2, 1},  {"ScrollBar7", 1, 4, 1},
    {"ScrollBar6", 1, 2, 1},       {"ScrollBar2", 1, 8, 1},  {"ScrollBar3", 1, 13, 1},
    {"ScrollBar9", 1, 2, 1},
};
// clang-format on

void setCaption(QWidget *w, const QString &text) {
    if (auto *b = qobject_cast<QAbstractButton *>(w)) {
        b->setText(text);
    } else if (auto *l = qobject_cast<QLabel *>(w)) {
        l->setText(text);
    } else if (auto *e = qobject_cast<QLineEdit *>(w)) {
        e->setText(text);
    }
}

QString captionOf(const QWidget *w) {
    if (auto *b = qobject_cast<const QAbstractButton *>(w)) {
        return b->text();
    }
    if (auto *l = qobject_cast<const QLabel *>(w)) {
        return l->text();
    }
    return {};
}

} // namespace

TForm1::TForm1(QWidget *parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("SAA 1057 control via RS232"));
    createControls();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);
    Timer1->start();
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(600000);
    connect(Timer2, &QTimer::timeout, this, &TForm1::Timer2Timer);
    Timer2->start();

    FormCreate();
}

TForm1::~TForm1() = default;

void TForm1::closeEvent(QCloseEvent *event) {
    // Closing the window ends the program at once, like "OFF".
    event->accept();
    QApplication::exit(0);
}

void TForm1::createControls() {
    // Medium grey face, olive Arial 11 px text: every control inherits these
    // unless the layout below names another font or colour.
    QPalette face = palette();
    face.setColor(QPalette::Window, MediumGrey);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text}) {
        face.setColor(QPalette::Active, role, Olive);
        face.setColor(QPalette::Inactive, role, Olive); // disabled controls keep the greyed text
    }
    setPalette(face);
    setFont(designFont("Arial", 11));
    resize(RestoredWidth, RestoredHeight);

    ScrollBox = new QScrollArea(this);
    ScrollBox->setObjectName(QStringLiteral("ScrollBox"));
    ScrollBox->setFrameShape(QFrame::NoFrame);
    ScrollBox->horizontalScrollBar()->setTracking(true);
    ScrollBox->verticalScrollBar()->setTracking(true);
    Content = new QWidget;
    Content->setObjectName(QStringLiteral("Content"));
    Content->setFixedSize(ContentWidth, ContentHeight);
    Content->setAutoFillBackground(true);
    ScrollBox->setWidget(Content);
    setCentralWidget(ScrollBox);

    createWidgets();
    placeControls();
    styleControls();
    createMenu();
    connectHandlers();

    // Bottom to top: the SAA1057 detail area, the picture panel, the LM7001
    // panel. The refresh shows the LM7001 panel when that chip is selected.
    ScrewPanel8->raise();
    ScrewPanel9->raise();
    ScrewPanel9->hide();

    new ColourKeyMask(this, ScrollBox, SRClock1);
}

void TForm1::createWidgets() {
    ScrewPanel1 = make<ScrewPanel>(Content, "ScrewPanel1");
    ScrewPanel2 = make<ScrewPanel>(Content, "ScrewPanel2");
    ScrewPanel3 = make<ScrewPanel>(Content, "ScrewPanel3");
    ScrewPanel4 = make<ScrewPanel>(Content, "ScrewPanel4");
    ScrewPanel5 = make<ScrewPanel>(Content, "ScrewPanel5");
    ScrewPanel6 = make<ScrewPanel>(Content, "ScrewPanel6");
    ScrewPanel7 = make<ScrewPanel>(Content, "ScrewPanel7");
    ScrewPanel8 = make<ScrewPanel>(Content, "ScrewPanel8");
    ScrewPanel9 = make<ScrewPanel>(Content, "ScrewPanel9");
    ScrewPanel11 = make<ScrewPanel>(Content, "ScrewPanel11");
    Button12 = make<QPushButton>(Content, "Button12");
    Button9 = make<QPushButton>(Content, "Button9");
    Button14 = make<QPushButton>(Content, "Button14");
    Button13 = make<QPushButton>(Content, "Button13");
    C_und_F = make<QPushButton>(Content, "C_und_F");
    ScrollBar1 = make<QScrollBar>(Content, "ScrollBar1", Qt::Horizontal);
    Label11 = make<QLabel>(Content, "Label11");
    Label21 = make<QLabel>(Content, "Label21");
    Label9 = make<QLabel>(Content, "Label9");
    Label42 = make<QLabel>(Content, "Label42");
    Label43 = make<QLabel>(Content, "Label43");
    Edit2 = make<QLineEdit>(Content, "Edit2");
    Edit4 = make<QLineEdit>(Content, "Edit4");
    LEDDisplay1 = make<LEDDisplay>(Content, "LEDDisplay1");
    LEDMeter1 = make<LEDMeter>(Content, "LEDMeter1");
    Button38 = make<QPushButton>(Content, "Button38");
    Button51 = make<QPushButton>(Content, "Button51");
    Button52 = make<QPushButton>(Content, "Button52");
    Button53 = make<QPushButton>(Content, "Button53");
    Button29 = make<QPushButton>(Content, "Button29");
    Button30 = make<QPushButton>(Content, "Button30");
    Button55 = make<QPushButton>(Content, "Button55");
    Button56 = make<QPushButton>(Content, "Button56");
    Button57 = make<QPushButton>(Content, "Button57");
    Button58 = make<QPushButton>(Content, "Button58");
    Button54 = make<QPushButton>(Content, "Button54");
    Button59 = make<QPushButton>(Content, "Button59");
    Button60 = make<QPushButton>(Content, "Button60");
    Button61 = make<QPushButton>(Content, "Button61");
    Button62 = make<QPushButton>(Content, "Button62");
    Button63 = make<QPushButton>(Content, "Button63");
    Button64 = make<QPushButton>(Content, "Button64");
    Button65 = make<QPushButton>(Content, "Button65");
    Button66 = make<QPushButton>(Content, "Button66");
    Button67 = make<QPushButton>(Content, "Button67");
    Button68 = make<QPushButton>(Content, "Button68");
    Button69 = make<QPushButton>(Content, "Button69");
    Button70 = make<QPushButton>(Content, "Button70");
    Button71 = make<QPushButton>(Content, "Button71");
    Button72 = make<QPushButton>(Content, "Button72");
    Button73 = make<QPushButton>(Content, "Button73");
    Button47 = make<QPushButton>(Content, "Button47");
    Button46 = make<QPushButton>(Content, "Button46");
    Button45 = make<QPushButton>(Content, "Button45");
    Button48 = make<QPushButton>(Content, "Button48");
    Button23 = make<QPushButton>(Content, "Button23");
    Button24 = make<QPushButton>(Content, "Button24");
    Button25 = make<QPushButton>(Content, "Button25");
    Button26 = make<QPushButton>(Content, "Button26");
    Button19 = make<QPushButton>(Content, "Button19");
    Button18 = make<QPushButton>(Content, "Button18");
    Button20 = make<QPushButton>(Content, "Button20");
    Button15 = make<QPushButton>(Content, "Button15");
    Button10 = make<QPushButton>(Content, "Button10");
    Button16 = make<QPushButton>(Content, "Button16");
    Button7 = make<QPushButton>(Content, "Button7");
    Button4 = make<QPushButton>(Content, "Button4");
    Button36 = make<QPushButton>(Content, "Button36");
    Button42 = make<QPushButton>(Content, "Button42");
    Button17 = make<QPushButton>(Content, "Button17");
    Button3 = make<QPushButton>(Content, "Button3");
    Button6 = make<QPushButton>(Content, "Button6");
    Button5 = make<QPushButton>(Content, "Button5");
    Button31 = make<QPushButton>(Content, "Button31");
    Button21 = make<QPushButton>(Content, "Button21");
    Button1 = make<QPushButton>(Content, "Button1");
    Button37 = make<QPushButton>(Content, "Button37");
    Button41 = make<QPushButton>(Content, "Button41");
    Button8 = make<QPushButton>(Content, "Button8");
    Button74 = make<QPushButton>(Content, "Button74");
    Button35 = make<QPushButton>(Content, "Button35");
    Button11 = make<QPushButton>(Content, "Button11");
    Button28 = make<QPushButton>(Content, "Button28");
    Button33 = make<QPushButton>(Content, "Button33");
    Button32 = make<QPushButton>(Content, "Button32");
    Button39 = make<QPushButton>(Content, "Button39");
    Button22 = make<QPushButton>(Content, "Button22");
    Button40 = make<QPushButton>(Content, "Button40");
    Button27 = make<QPushButton>(Content, "Button27");
    Button75 = make<WrapButton>(Content, "Button75");
    Edit3 = make<QLineEdit>(Content, "Edit3");
    Listing1 = make<QPlainTextEdit>(Content, "Listing1");
    Edit9 = make<QLineEdit>(Content, "Edit9");
    CheckBox1 = make<BoxOnlyCheckBox>(Content, "CheckBox1");
    Button49 = make<WrapButton>(ScrewPanel7, "Button49");
    Button50 = make<WrapButton>(ScrewPanel7, "Button50");
    Button34 = make<WrapButton>(ScrewPanel7, "Button34");
    Button44 = make<WrapButton>(ScrewPanel7, "Button44");
    SRClock1 = make<AnalogClock>(ScrewPanel1, "SRClock1");
    OvalButton1 = make<OvalButton>(ScrewPanel1, "OvalButton1");
    Label1 = make<QLabel>(ScrewPanel1, "Label1");
    calc0 = make<QPushButton>(ScrewPanel1, "calc0");
    calc1 = make<QPushButton>(ScrewPanel1, "calc1");
    calc2 = make<QPushButton>(ScrewPanel1, "calc2");
    calc3 = make<QPushButton>(ScrewPanel1, "calc3");
    calc4 = make<QPushButton>(ScrewPanel1, "calc4");
    calc5 = make<QPushButton>(ScrewPanel1, "calc5");
    calc6 = make<QPushButton>(ScrewPanel1, "calc6");
    calc7 = make<QPushButton>(ScrewPanel1, "calc7");
    calc8 = make<QPushButton>(ScrewPanel1, "calc8");
    calc9 = make<QPushButton>(ScrewPanel1, "calc9");
    calc_GO = make<QPushButton>(ScrewPanel1, "calc_GO");
    cnt_cal = make<QPushButton>(ScrewPanel1, "cnt_cal");
    KBcontrol = make<BoxOnlyCheckBox>(Content, "KBcontrol");
    FM = make<BoxOnlyCheckBox>(Content, "FM");
    REF = make<BoxOnlyCheckBox>(Content, "REF");
    CP3 = make<BoxOnlyCheckBox>(Content, "CP3");
    CP2 = make<BoxOnlyCheckBox>(Content, "CP2");
    CP1 = make<BoxOnlyCheckBox>(Content, "CP1");
    CP0 = make<BoxOnlyCheckBox>(Content, "CP0");
    SB2 = make<BoxOnlyCheckBox>(Content, "SB2");
    SLA = make<BoxOnlyCheckBox>(Content, "SLA");
    PDM0 = make<BoxOnlyCheckBox>(Content, "PDM0");
    PDM1 = make<BoxOnlyCheckBox>(Content, "PDM1");
    BRM = make<BoxOnlyCheckBox>(Content, "BRM");
    T3 = make<BoxOnlyCheckBox>(Content, "T3");
    T2 = make<BoxOnlyCheckBox>(Content, "T2");
    T1 = make<BoxOnlyCheckBox>(Content, "T1");
    T0 = make<BoxOnlyCheckBox>(Content, "T0");
    Label2 = make<QLabel>(Content, "Label2");
    Label3 = make<QLabel>(Content, "Label3");
    Label4 = make<QLabel>(Content, "Label4");
    Label5 = make<QLabel>(Content, "Label5");
    Label6 = make<QLabel>(Content, "Label6");
    Label7 = make<QLabel>(Content, "Label7");
    Label8 = make<QLabel>(Content, "Label8");
    Label10 = make<QLabel>(Content, "Label10");
    Label13 = make<QLabel>(Content, "Label13");
    Label14 = make<QLabel>(Content, "Label14");
    Label15 = make<QLabel>(Content, "Label15");
    Label16 = make<QLabel>(Content, "Label16");
    Label17 = make<QLabel>(Content, "Label17");
    Label18 = make<QLabel>(Content, "Label18");
    Label19 = make<QLabel>(Content, "Label19");
    CheckBox2 = make<QCheckBox>(Content, "CheckBox2");
    CheckBox3 = make<QCheckBox>(Content, "CheckBox3");
    SAA1057 = make<QCheckBox>(Content, "SAA1057");
    LM7001 = make<QCheckBox>(Content, "LM7001");
    ScrollBar10 = make<QScrollBar>(Content, "ScrollBar10", Qt::Horizontal);
    Label33 = make<QLabel>(Content, "Label33");
    Label40 = make<QLabel>(Content, "Label40");
    Label37 = make<QLabel>(Content, "Label37");
    Label38 = make<QLabel>(Content, "Label38");
    Label39 = make<QLabel>(Content, "Label39");
    Label44 = make<QLabel>(Content, "Label44");
    ScrollBar8 = make<QScrollBar>(Content, "ScrollBar8", Qt::Horizontal);
    ScrollBar4 = make<QScrollBar>(Content, "ScrollBar4", Qt::Horizontal);
    ScrollBar5 = make<QScrollBar>(Content, "ScrollBar5", Qt::Horizontal);
    ScrollBar7 = make<QScrollBar>(Content, "ScrollBar7", Qt::Horizontal);
    ScrollBar6 = make<QScrollBar>(Content, "ScrollBar6", Qt::Horizontal);
    Phase_0_0 = make<QCheckBox>(Content, "Phase_0_0");
    Phase_0_1 = make<QCheckBox>(Content, "Phase_0_1");
    Phase_1_0 = make<QCheckBox>(Content, "Phase_1_0");
    Phase_1_1 = make<QCheckBox>(Content, "Phase_1_1");
    Strom0023 = make<QCheckBox>(Content, "Strom0023");
    Strom007 = make<QCheckBox>(Content, "Strom007");
    Strom023 = make<QCheckBox>(Content, "Strom023");
    Strom07 = make<QCheckBox>(Content, "Strom07");
    Strom23 = make<QCheckBox>(Content, "Strom23");
    STEP_1_KHZ = make<QCheckBox>(Content, "STEP_1_KHZ");
    STEP_1_25_KHZ = make<QCheckBox>(Content, "STEP_1_25_KHZ");
    OUT_no_Test = make<QCheckBox>(Content, "OUT_no_Test");
    OUT_Ref_32_or_40 = make<QCheckBox>(Content, "OUT_Ref_32_or_40");
    OUT_15Bit_DIV = make<QCheckBox>(Content, "OUT_15Bit_DIV");
    OUT_Lock_1 = make<QCheckBox>(Content, "OUT_Lock_1");
    AMcheck = make<QCheckBox>(Content, "AMcheck");
    FMcheck = make<QCheckBox>(Content, "FMcheck");
    Image1 = make<QLabel>(Content, "Image1");
    DATA1 = make<LEDButton>(Content, "DATA1", QColor(Qt::red));
    CLB1 = make<LEDButton>(Content, "CLB1", QColor(Qt::yellow));
    DLEN1 = make<LEDButton>(Content, "DLEN1", QColor(Qt::green));
    RadioButton1 = make<SmallRadioButton>(Content, "RadioButton1");
    RadioButton2 = make<SmallRadioButton>(Content, "RadioButton2");
    RadioButton3 = make<SmallRadioButton>(Content, "RadioButton3");
    Integer_to_Binaer = make<QPushButton>(Content, "Integer_to_Binaer");
    Button2 = make<QPushButton>(Content, "Button2");
    Image3 = make<QLabel>(ScrewPanel8, "Image3");
    ListBox1 = make<QListWidget>(ScrewPanel8, "ListBox1");
    Button78 = make<QPushButton>(ScrewPanel8, "Button78");
    LM7001_Control = make<QLabel>(ScrewPanel9, "LM7001_Control");
    LMT0 = make<BoxOnlyCheckBox>(ScrewPanel9, "LMT0");
    LMT1 = make<BoxOnlyCheckBox>(ScrewPanel9, "LMT1");
    LMB0 = make<BoxOnlyCheckBox>(ScrewPanel9, "LMB0");
    LMB1 = make<BoxOnlyCheckBox>(ScrewPanel9, "LMB1");
    LMB2 = make<BoxOnlyCheckBox>(ScrewPanel9, "LMB2");
    LMTB = make<BoxOnlyCheckBox>(ScrewPanel9, "LMTB");
    LMR0 = make<BoxOnlyCheckBox>(ScrewPanel9, "LMR0");
    LMR1 = make<BoxOnlyCheckBox>(ScrewPanel9, "LMR1");
    LMR2 = make<BoxOnlyCheckBox>(ScrewPanel9, "LMR2");
    LMS = make<BoxOnlyCheckBox>(ScrewPanel9, "LMS");
    Label22 = make<QLabel>(ScrewPanel9, "Label22");
    Label23 = make<QLabel>(ScrewPanel9, "Label23");
    Label24 = make<QLabel>(ScrewPanel9, "Label24");
    Label25 = make<QLabel>(ScrewPanel9, "Label25");
    Label26 = make<QLabel>(ScrewPanel9, "Label26");
    Label27 = make<QLabel>(ScrewPanel9, "Label27");
    Label28 = make<QLabel>(ScrewPanel9, "Label28");
    Label29 = make<QLabel>(ScrewPanel9, "Label29");
    Label30 = make<QLabel>(ScrewPanel9, "Label30");
    Label31 = make<QLabel>(ScrewPanel9, "Label31");
    LM100KHz = make<QCheckBox>(ScrewPanel9, "LM100KHz");
    LM50KHz = make<QCheckBox>(ScrewPanel9, "LM50KHz");
    LM25KHz = make<QCheckBox>(ScrewPanel9, "LM25KHz");
    LM5KHz = make<QCheckBox>(ScrewPanel9, "LM5KHz");
    LM10KHz = make<QCheckBox>(ScrewPanel9, "LM10KHz");
    LM9KHz = make<QCheckBox>(ScrewPanel9, "LM9KHz");
    LM1KHz = make<QCheckBox>(ScrewPanel9, "LM1KHz");
    LM5KHz_2 = make<QCheckBox>(ScrewPanel9, "LM5KHz_2");
    ScrollBar2 = make<QScrollBar>(ScrewPanel9, "ScrollBar2", Qt::Horizontal);
    ScrollBar3 = make<QScrollBar>(ScrewPanel9, "ScrollBar3", Qt::Horizontal);
    ScrollBar9 = make<QScrollBar>(ScrewPanel9, "ScrollBar9", Qt::Horizontal);
    Label34 = make<QLabel>(ScrewPanel9, "Label34");
    Label35 = make<QLabel>(ScrewPanel9, "Label35");
    Label32 = make<QLabel>(ScrewPanel9, "Label32");
    Image2 = make<QLabel>(ScrewPanel9, "Image2");
    Edit11 = make<QLineEdit>(ScrewPanel9, "Edit11");
    Edit10 = make<QLineEdit>(ScrewPanel9, "Edit10");
    Edit16 = make<QLineEdit>(ScrewPanel9, "Edit16");
    LMBD1 = make<QCheckBox>(ScrewPanel9, "LMBD1");
    LMBD2 = make<QCheckBox>(ScrewPanel9, "LMBD2");
    LMBD3 = make<QCheckBox>(ScrewPanel9, "LMBD3");
    LMBD4 = make<QCheckBox>(ScrewPanel9, "LMBD4");
    LMBD5 = make<QCheckBox>(ScrewPanel9, "LMBD5");
    LMBD6 = make<QCheckBox>(ScrewPanel9, "LMBD6");
    LMBD7 = make<QCheckBox>(ScrewPanel9, "LMBD7");
    LMBD8 = make<QCheckBox>(ScrewPanel9, "LMBD8");
    LMBD9 = make<QCheckBox>(ScrewPanel9, "LMBD9");
    LMBD10 = make<QCheckBox>(ScrewPanel9, "LMBD10");
    LMBD11 = make<QCheckBox>(ScrewPanel9, "LMBD11");
    LMBD12 = make<QCheckBox>(ScrewPanel9, "LMBD12");
    LMBD13 = make<QCheckBox>(ScrewPanel9, "LMBD13");
    Button79 = make<QPushButton>(ScrewPanel9, "Button79");
    Button77 = make<QPushButton>(ScrewPanel9, "Button77");
    Edit1 = make<QLineEdit>(Content, "Edit1");
    Ausgabe_Fenster = make<QLineEdit>(Content, "Ausgabe_Fenster");
    Edit5 = make<QLineEdit>(Content, "Edit5");
    Edit6 = make<QLineEdit>(Content, "Edit6");
    Edit7 = make<QLineEdit>(Content, "Edit7");
    Edit8 = make<QLineEdit>(Content, "Edit8");
    Edit12 = make<QLineEdit>(ScrewPanel6, "Edit12");
    Edit13 = make<QLineEdit>(ScrewPanel6, "Edit13");
    Edit14 = make<QLineEdit>(ScrewPanel6, "Edit14");
    Edit15 = make<QLineEdit>(ScrewPanel6, "Edit15");
    SRColorButton1 = make<ColorButton>(ScrewPanel5, "SRColorButton1");

    m_memoryButtons = {
        Button38, Button51, Button52, Button53, Button29, Button30, Button55, Button56,
        Button57, Button58, Button54, Button59, Button60, Button61, Button62, Button63,
        Button64, Button65, Button66, Button67, Button68, Button69, Button70, Button71,
        Button72, Button73, Button47, Button46, Button45, Button48, Button23, Button24,
        Button25, Button26, Button19, Button18, Button20, Button15, Button10, Button16,
        Button7,  Button4,  Button36, Button42, Button17, Button3,  Button6,  Button5,
        Button31, Button21, Button1,  Button37, Button41, Button8,  Button74, Button35,
        Button11, Button28, Button33, Button32, Button39, Button22, Button40, Button27};
    auto *literalHints = new LiteralHints(this);
    for (QPushButton *b : m_memoryButtons) {
        b->installEventFilter(literalHints);
    }

    auto *clockRate = new QButtonGroup(this);
    clockRate->setObjectName(QStringLiteral("ClockRateGroup"));
    for (QRadioButton *r : {RadioButton1, RadioButton2, RadioButton3}) {
        clockRate->addButton(r);
    }
}

QWidget *TForm1::control(const char *name) const {
    auto *w = Content->findChild<QWidget *>(QLatin1String(name));
    Q_ASSERT_X(w, "TForm1::control", name);
    return w;
}

void TForm1::placeAt(QWidget *w, int x, int y, int width, int height) {
    if (width == 0 || height == 0) {
        w->adjustSize();
        const bool box = qobject_cast<QCheckBox *>(w) || qobject_cast<QRadioButton *>(w);
        if (width == 0) {
            width = w->width();
        }
        if (height == 0) {
            height = box ? CheckBoxHeight : w->height();
        }
    }
    w->setGeometry(x, y, width, height);
}

void TForm1::placeControls() {
    for (const Place &p : Places) {
        QWidget *w = control(p.name);
        if (p.text) {
            setCaption(w, QString::fromUtf8(p.text));
        }
        placeAt(w, p.x, p.y, p.w, p.h);
    }
    for (int k = 1; k <= 64; ++k) {
        const int r = (k - 1) / 8, c = (k - 1) % 8;
        QPushButton *b = memoryButton(k);
        b->setText(QStringLiteral("M8%1").arg(k, 2, 10, QLatin1Char('0')));
        b->setGeometry(GridX + GridPitch * c, GridY + GridPitch * r, MemoryW, MemoryH);
    }
    for (int i = 0; i < 16; ++i) {
        const int x = OptionBitX + OptionBitPitch * i;
        QWidget *box = control(OptionBits[i][0]);
        setCaption(box, QLatin1String(OptionBits[i][0]));
        box->setGeometry(x, OptionBitY, OptionBitW, OptionBitH);
        if (OptionBits[i][1]) {
            QWidget *label = control(OptionBits[i][1]);
            setCaption(label, QLatin1String(OptionBitCaptions[i]));
            placeAt(label, x, OptionLabelY, i == 9 ? SharedLabelW : 0, 0);
        }
    }
    for (int i = 0; i < 10; ++i) {
        const int x = LmBitX + LmBitPitch * i;
        QWidget *box = control(LmBits[i][0]);
        setCaption(box, i == 0 ? QString() : QStringLiteral("CheckBox4"));
        box->setGeometry(x, LmBitY, LmBitW, LmBitH);
        QWidget *label = control(LmBits[i][1]);
        setCaption(label, QLatin1String(LmBits[i][2]));
        placeAt(label, x, LmLabelY, 0, 0);
    }
    for (int n = 1; n <= 13; ++n) {
        QWidget *box = control(QStringLiteral("LMBD%1").arg(n).toLatin1().constData());
        setCaption(box, QStringLiteral("BD%1").arg(n));
        const int x = n <= 10 ? BandBoxX : BandBoxX2;
        const int y = BandBoxY + BoxPitch * (n <= 10 ? n - 1 : n - 11);
        placeAt(box, x, y, n <= 10 ? BandBoxW : 0, 0);
    }
}

void TForm1::styleControls() {
    for (const FontSpec &f : Fonts) {
        QWidget *w = control(f.name);
        w->setFont(designFont(f.family, f.pixelSize, f.bold, f.italic));
        setTextColour(w, QColor(f.colour));
    }
    for (QPushButton *b : m_memoryButtons) {
        b->setFont(designFont("MS Serif", 8));
    }

    const QColor shadow = buttonShadowColour();
    for (ScrewPanel *p : {ScrewPanel1, ScrewPanel2, ScrewPanel3, ScrewPanel4, ScrewPanel5,
                          ScrewPanel6, ScrewPanel7}) {
        p->setColor(instrument::AppWorkspace);
    }
    for (ScrewPanel *p : {ScrewPanel8, ScrewPanel9, ScrewPanel11}) {
        p->setColor(shadow);
    }
    for (QWidget *w : std::initializer_list<QWidget *>{SB2, SLA, BRM, Label10, Label13, Label15,
                                                       LM7001_Control}) {
        setBackground(w, Aqua);
    }
    setBackground(Label33, Fuchsia);
    Label9->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Label43->setWordWrap(true);
    Label43->setTextFormat(Qt::PlainText); // a station name from a list file, never markup
    Label43->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    for (QCheckBox *b : {SB2, SLA, BRM, CheckBox2}) {
        b->setChecked(true);
    }
    CheckBox2->setEnabled(false);
    CheckBox3->setEnabled(false);
    for (QWidget *w :
         std::initializer_list<QWidget *>{Integer_to_Binaer, Button2, Edit1, Ausgabe_Fenster, Edit5,
                                          Edit6, Edit7, Edit8, Edit12, Edit13, Edit14, Edit15}) {
        w->hide();
    }

    for (const Range &r : Ranges) {
        auto *bar = static_cast<QScrollBar *>(control(r.name));
        bar->setRange(r.min, r.max);
        bar->setValue(r.position);
        bar->setPageStep(0);
        bar->setSingleStep(1);
    }

    for (const auto &h : Hints) {
        control(h[0])->setToolTip(QString::fromUtf8(h[1]));
    }
    for (const MemoryHint &h : MemoryHints) {
        memoryButton(h.channel)->setToolTip(QString::fromUtf8(h.hint));
    }

    Listing1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Listing1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Listing1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ListBox1->setItemDelegate(new FixedRowDelegate(ListBox1));
    ListBox1->setUniformItemSizes(true);
    LEDMeter1->setRange(0, 1000);
    LEDMeter1->setPosition(0);
    OvalButton1->setColor(MediumGrey);
    SRColorButton1->setColor(SkyBlue);
    SRColorButton1->setCursor(Qt::PointingHandCursor);
    SRColorButton1->setAutoRepeat(false);
    SRColorButton1->setAutoExclusive(false);

    Image1->setPixmap(saaSchematic(Image1->size()));
    Image2->setPixmap(lmChip(Image2->size()));
    Image3->setPixmap(receiverFront(Image3->size()));

    // A caption wider than its control gets a smaller font rather than being
    // cut; wrapped buttons and box-only check boxes look after themselves.
    auto fit = [](QWidget *w) {
        const QString text = captionOf(w);
        if (text.isEmpty() || dynamic_cast<WrapButton *>(w) || dynamic_cast<BoxOnlyCheckBox *>(w) ||
            (qobject_cast<QLabel *>(w) && static_cast<QLabel *>(w)->wordWrap())) {
            return;
        }
        const int room = captionWidth(w);
        if (QFontMetrics(w->font()).horizontalAdvance(text) > room) {
            w->setFont(instrument::fittedFont(w->font(), text, room));
        }
    };
    for (QAbstractButton *b : Content->findChildren<QAbstractButton *>()) {
        fit(b);
    }
    for (QLabel *l : Content->findChildren<QLabel *>()) {
        fit(l);
    }
}

void TForm1::createMenu() {
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    // The menu bar keeps the system's look, not the panel's grey and olive.
    QPalette system = QApplication::palette();
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
        const auto r = QPalette::ColorRole(role);
        for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            system.setBrush(g, r,
                            system.brush(g, r)); // marks every role as set, so none is inherited
        }
    }
    MainMenu1->setPalette(system);
    MainMenu1->setFont(QApplication::font());
    setMenuBar(MainMenu1);
    Hilfe1 = new QMenu(QStringLiteral("&Hilfe"), MainMenu1);
    Hilfe1->setObjectName(QStringLiteral("Hilfe1"));
    MainMenu1->addMenu(Hilfe1);
    auto item = [this](const char *name, const char *text) {
        auto *a = new QAction(QString::fromUtf8(text), Hilfe1);
        a->setObjectName(QLatin1String(name));
        Hilfe1->addAction(a);
        return a;
    };
    Inhalt1 = item("Inhalt1", "&contents");
    Suchen1 = item("Suchen1", "&search");
    Hilfebenutzen1 = item("Hilfebenutzen1", "&Hilfe benutzen");
    Info1 = item("Info1", "In&fo...");
    Suchen1->setVisible(false);
    Hilfebenutzen1->setVisible(false);
}

void TForm1::connectHandlers() {
    using Handler = void (TForm1::*)();
    const std::pair<QAbstractButton *, Handler> clicks[] = {
        {Button12, &TForm1::Button12Click},
        {Button9, &TForm1::Button9Click},
        {Button14, &TForm1::Button14Click},
        {Button13, &TForm1::Button13Click},
        {C_und_F, &TForm1::C_und_FClick},
        {Button75, &TForm1::Button75Click},
        {Button49, &TForm1::Button49Click},
        {Button50, &TForm1::Button50Click},
        {Button34, &TForm1::Button34Click},
        {Button44, &TForm1::Button44Click},
        {OvalButton1, &TForm1::OvalButton1Click},
        {calc0, &TForm1::calc0Click},
        {calc1, &TForm1::calc1Click},
        {calc2, &TForm1::calc2Click},
        {calc3, &TForm1::calc3Click},
        {calc4, &TForm1::calc4Click},
        {calc5, &TForm1::calc5Click},
        {calc6, &TForm1::calc6Click},
        {calc7, &TForm1::calc7Click},
        {calc8, &TForm1::calc8Click},
        {calc9, &TForm1::calc9Click},
        {calc_GO, &TForm1::calc_GOClick},
        {cnt_cal, &TForm1::cnt_calClick},
        {DATA1, &TForm1::LEDButton2Click},
        {CLB1, &TForm1::LEDButton3Click},
        {DLEN1, &TForm1::LEDButton4Click},
        {Integer_to_Binaer, &TForm1::Integer_to_BinaerClick},
        {Button2, &TForm1::Button2Click},
        {Button78, &TForm1::Button78Click},
        {Button79, &TForm1::Button79Click},
        {Button77, &TForm1::Button77Click},
        {SRColorButton1, &TForm1::SRColorButton1Click},
    };
    for (const auto &[button, handler] : clicks) {
        connect(button, &QAbstractButton::clicked, this, handler);
    }

    // Channel order, as m_memoryButtons.
    const Handler memory[64] = {
        &TForm1::Button38Click, &TForm1::Button51Click, &TForm1::Button52Click,
        &TForm1::Button53Click, &TForm1::Button29Click, &TForm1::Button30Click,
        &TForm1::Button55Click, &TForm1::Button56Click, &TForm1::Button57Click,
        &TForm1::Button58Click, &TForm1::Button54Click, &TForm1::Button59Click,
        &TForm1::Button60Click, &TForm1::Button61Click, &TForm1::Button62Click,
        &TForm1::Button63Click, &TForm1::Button64Click, &TForm1::Button65Click,
        &TForm1::Button66Click, &TForm1::Button67Click, &TForm1::Button68Click,
        &TForm1::Button69Click, &TForm1::Button70Click, &TForm1::Button71Click,
        &TForm1::Button72Click, &TForm1::Button73Click, &TForm1::Button47Click,
        &TForm1::Button46Click, &TForm1::Button45Click, &TForm1::Button48Click,
        &TForm1::Button23Click, &TForm1::Button24Click, &TForm1::Button25Click,
        &TForm1::Button26Click, &TForm1::Button19Click, &TForm1::Button18Click,
        &TForm1::Button20Click, &TForm1::Button15Click, &TForm1::Button10Click,
        &TForm1::Button16Click, &TForm1::Button7Click,  &TForm1::Button4Click,
        &TForm1::Button36Click, &TForm1::Button42Click, &TForm1::Button17Click,
        &TForm1::Button3Click,  &TForm1::Button6Click,  &TForm1::Button5Click,
        &TForm1::Button31Click, &TForm1::Button21Click, &TForm1::Button1Click,
        &TForm1::Button37Click, &TForm1::Button41Click, &TForm1::Button8Click,
        &TForm1::Button74Click, &TForm1::Button35Click, &TForm1::Button11Click,
        &TForm1::Button28Click, &TForm1::Button33Click, &TForm1::Button32Click,
        &TForm1::Button39Click, &TForm1::Button22Click, &TForm1::Button40Click,
        &TForm1::Button27Click,
    };
    for (int i = 0; i < 64; ++i) {
        connect(m_memoryButtons[i], &QAbstractButton::clicked, this, memory[i]);
    }

    connect(ScrollBar1, &QScrollBar::valueChanged, this, &TForm1::ScrollBar1Change);
    connect(ScrollBar10, &QScrollBar::valueChanged, this, &TForm1::ScrollBar10Change);
    connect(LEDDisplay1, &LEDDisplay::changed, this, &TForm1::LEDDisplay1Change);
    connect(Inhalt1, &QAction::triggered, this, &TForm1::Inhalt1Click);
    connect(Info1, &QAction::triggered, this, &TForm1::Info1Click);
}
