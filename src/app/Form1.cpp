#include "app/Form1.h"

#include "app/widgets/AnalogClock.h"
#include "app/widgets/ColorButton.h"
#include "app/widgets/LEDButton.h"
#include "app/widgets/LEDDisplay.h"
#include "app/widgets/LEDMeter.h"
#include "app/widgets/OvalButton.h"
#include "app/widgets/ScrewPanel.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

namespace {

template <typename W, typename... Args>
W *make(QWidget *parent, const char *name, Args &&...args) {
    auto *w = new W(std::forward<Args>(args)..., parent);
    w->setObjectName(QLatin1String(name));
    return w;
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
    ScrollBox = new QScrollArea(this);
    ScrollBox->setObjectName(QStringLiteral("ScrollBox"));
    Content = new QWidget;
    Content->setObjectName(QStringLiteral("Content"));
    Content->setFixedSize(745, 693);
    ScrollBox->setWidget(Content);
    setCentralWidget(ScrollBox);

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
    ScrollBar1 = make<QScrollBar>(Content, "ScrollBar1");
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
    Button75 = make<QPushButton>(Content, "Button75");
    Edit3 = make<QLineEdit>(Content, "Edit3");
    Listing1 = make<QPlainTextEdit>(Content, "Listing1");
    Edit9 = make<QLineEdit>(Content, "Edit9");
    CheckBox1 = make<QCheckBox>(Content, "CheckBox1");
    Button49 = make<QPushButton>(Content, "Button49");
    Button50 = make<QPushButton>(Content, "Button50");
    Button34 = make<QPushButton>(Content, "Button34");
    Button44 = make<QPushButton>(Content, "Button44");
    SRClock1 = make<AnalogClock>(Content, "SRClock1");
    OvalButton1 = make<OvalButton>(Content, "OvalButton1");
    Label1 = make<QLabel>(Content, "Label1");
    calc0 = make<QPushButton>(Content, "calc0");
    calc1 = make<QPushButton>(Content, "calc1");
    calc2 = make<QPushButton>(Content, "calc2");
    calc3 = make<QPushButton>(Content, "calc3");
    calc4 = make<QPushButton>(Content, "calc4");
    calc5 = make<QPushButton>(Content, "calc5");
    calc6 = make<QPushButton>(Content, "calc6");
    calc7 = make<QPushButton>(Content, "calc7");
    calc8 = make<QPushButton>(Content, "calc8");
    calc9 = make<QPushButton>(Content, "calc9");
    calc_GO = make<QPushButton>(Content, "calc_GO");
    cnt_cal = make<QPushButton>(Content, "cnt_cal");
    KBcontrol = make<QCheckBox>(Content, "KBcontrol");
    FM = make<QCheckBox>(Content, "FM");
    REF = make<QCheckBox>(Content, "REF");
    CP3 = make<QCheckBox>(Content, "CP3");
    CP2 = make<QCheckBox>(Content, "CP2");
    CP1 = make<QCheckBox>(Content, "CP1");
    CP0 = make<QCheckBox>(Content, "CP0");
    SB2 = make<QCheckBox>(Content, "SB2");
    SLA = make<QCheckBox>(Content, "SLA");
    PDM0 = make<QCheckBox>(Content, "PDM0");
    PDM1 = make<QCheckBox>(Content, "PDM1");
    BRM = make<QCheckBox>(Content, "BRM");
    T3 = make<QCheckBox>(Content, "T3");
    T2 = make<QCheckBox>(Content, "T2");
    T1 = make<QCheckBox>(Content, "T1");
    T0 = make<QCheckBox>(Content, "T0");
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
    ScrollBar10 = make<QScrollBar>(Content, "ScrollBar10");
    Label33 = make<QLabel>(Content, "Label33");
    Label40 = make<QLabel>(Content, "Label40");
    Label37 = make<QLabel>(Content, "Label37");
    Label38 = make<QLabel>(Content, "Label38");
    Label39 = make<QLabel>(Content, "Label39");
    Label44 = make<QLabel>(Content, "Label44");
    ScrollBar8 = make<QScrollBar>(Content, "ScrollBar8");
    ScrollBar4 = make<QScrollBar>(Content, "ScrollBar4");
    ScrollBar5 = make<QScrollBar>(Content, "ScrollBar5");
    ScrollBar7 = make<QScrollBar>(Content, "ScrollBar7");
    ScrollBar6 = make<QScrollBar>(Content, "ScrollBar6");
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
    RadioButton1 = make<QRadioButton>(Content, "RadioButton1");
    RadioButton2 = make<QRadioButton>(Content, "RadioButton2");
    RadioButton3 = make<QRadioButton>(Content, "RadioButton3");
    Integer_to_Binaer = make<QPushButton>(Content, "Integer_to_Binaer");
    Button2 = make<QPushButton>(Content, "Button2");
    Image3 = make<QLabel>(Content, "Image3");
    ListBox1 = make<QListWidget>(Content, "ListBox1");
    Button78 = make<QPushButton>(Content, "Button78");
    LM7001_Control = make<QLabel>(Content, "LM7001_Control");
    LMT0 = make<QCheckBox>(Content, "LMT0");
    LMT1 = make<QCheckBox>(Content, "LMT1");
    LMB0 = make<QCheckBox>(Content, "LMB0");
    LMB1 = make<QCheckBox>(Content, "LMB1");
    LMB2 = make<QCheckBox>(Content, "LMB2");
    LMTB = make<QCheckBox>(Content, "LMTB");
    LMR0 = make<QCheckBox>(Content, "LMR0");
    LMR1 = make<QCheckBox>(Content, "LMR1");
    LMR2 = make<QCheckBox>(Content, "LMR2");
    LMS = make<QCheckBox>(Content, "LMS");
    Label22 = make<QLabel>(Content, "Label22");
    Label23 = make<QLabel>(Content, "Label23");
    Label24 = make<QLabel>(Content, "Label24");
    Label25 = make<QLabel>(Content, "Label25");
    Label26 = make<QLabel>(Content, "Label26");
    Label27 = make<QLabel>(Content, "Label27");
    Label28 = make<QLabel>(Content, "Label28");
    Label29 = make<QLabel>(Content, "Label29");
    Label30 = make<QLabel>(Content, "Label30");
    Label31 = make<QLabel>(Content, "Label31");
    LM100KHz = make<QCheckBox>(Content, "LM100KHz");
    LM50KHz = make<QCheckBox>(Content, "LM50KHz");
    LM25KHz = make<QCheckBox>(Content, "LM25KHz");
    LM5KHz = make<QCheckBox>(Content, "LM5KHz");
    LM10KHz = make<QCheckBox>(Content, "LM10KHz");
    LM9KHz = make<QCheckBox>(Content, "LM9KHz");
    LM1KHz = make<QCheckBox>(Content, "LM1KHz");
    LM5KHz_2 = make<QCheckBox>(Content, "LM5KHz_2");
    ScrollBar2 = make<QScrollBar>(Content, "ScrollBar2");
    ScrollBar3 = make<QScrollBar>(Content, "ScrollBar3");
    ScrollBar9 = make<QScrollBar>(Content, "ScrollBar9");
    Label34 = make<QLabel>(Content, "Label34");
    Label35 = make<QLabel>(Content, "Label35");
    Label32 = make<QLabel>(Content, "Label32");
    Image2 = make<QLabel>(Content, "Image2");
    Edit11 = make<QLineEdit>(Content, "Edit11");
    Edit10 = make<QLineEdit>(Content, "Edit10");
    Edit16 = make<QLineEdit>(Content, "Edit16");
    LMBD1 = make<QCheckBox>(Content, "LMBD1");
    LMBD2 = make<QCheckBox>(Content, "LMBD2");
    LMBD3 = make<QCheckBox>(Content, "LMBD3");
    LMBD4 = make<QCheckBox>(Content, "LMBD4");
    LMBD5 = make<QCheckBox>(Content, "LMBD5");
    LMBD6 = make<QCheckBox>(Content, "LMBD6");
    LMBD7 = make<QCheckBox>(Content, "LMBD7");
    LMBD8 = make<QCheckBox>(Content, "LMBD8");
    LMBD9 = make<QCheckBox>(Content, "LMBD9");
    LMBD10 = make<QCheckBox>(Content, "LMBD10");
    LMBD11 = make<QCheckBox>(Content, "LMBD11");
    LMBD12 = make<QCheckBox>(Content, "LMBD12");
    LMBD13 = make<QCheckBox>(Content, "LMBD13");
    Button79 = make<QPushButton>(Content, "Button79");
    Button77 = make<QPushButton>(Content, "Button77");
    Edit1 = make<QLineEdit>(Content, "Edit1");
    Ausgabe_Fenster = make<QLineEdit>(Content, "Ausgabe_Fenster");
    Edit5 = make<QLineEdit>(Content, "Edit5");
    Edit6 = make<QLineEdit>(Content, "Edit6");
    Edit7 = make<QLineEdit>(Content, "Edit7");
    Edit8 = make<QLineEdit>(Content, "Edit8");
    Edit12 = make<QLineEdit>(Content, "Edit12");
    Edit13 = make<QLineEdit>(Content, "Edit13");
    Edit14 = make<QLineEdit>(Content, "Edit14");
    Edit15 = make<QLineEdit>(Content, "Edit15");
    SRColorButton1 = make<ColorButton>(Content, "SRColorButton1");

    m_memoryButtons = {Button38, Button51, Button52, Button53, Button29, Button30, Button55, Button56, Button57, Button58, Button54, Button59, Button60, Button61, Button62, Button63, Button64, Button65, Button66, Button67, Button68, Button69, Button70, Button71, Button72, Button73, Button47, Button46, Button45, Button48, Button23, Button24, Button25, Button26, Button19, Button18, Button20, Button15, Button10, Button16, Button7, Button4, Button36, Button42, Button17, Button3, Button6, Button5, Button31, Button21, Button1, Button37, Button41, Button8, Button74, Button35, Button11, Button28, Button33, Button32, Button39, Button22, Button40, Button27};

    connect(OvalButton1, &QAbstractButton::clicked, this, &TForm1::OvalButton1Click);
    connect(C_und_F, &QAbstractButton::clicked, this, &TForm1::C_und_FClick);
}
