#pragma once
// The one main window. Every control keeps its design name (objectName and
// member), and every behaviour is a handler named after its control and
// event. Handlers are defined in the folder of the subsystem they belong to;
// this class's own files hold construction and layout only.

#include "tuner/Tuning.h"

#include <QMainWindow>
#include <array>
#include <cstdint>

class QAction;
class QCheckBox;
class QFileDialog;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QPrintDialog;
class QPrinter;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QScrollBar;
class QTimer;

class AnalogClock;
class ColorButton;
class LEDButton;
class LEDDisplay;
class LEDMeter;
class OvalButton;
class ScrewPanel;

class TForm1 : public QMainWindow {
    Q_OBJECT

  public:
    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

    // The one tuning path (tuner/TuningPath.cpp): VcoKHz and the slider take
    // the new VCO frequency, then the transmission the caller names goes out.
    void TuneVco(std::int32_t vcoKHz, TuningSend send);

    // The memory button of channel k (1 to 64).
    QPushButton *memoryButton(int channel) const { return m_memoryButtons.at(channel - 1); }

    // app/
    void FormCreate();
    void OvalButton1Click();
    void Timer2Timer();
    void LEDDisplay1Change();
    void ScrollBar1Change();
    void ScrollBar10Change();
    // refresh (tuner/)
    void Timer1Timer();
    // synthesizer link (bus/, tuner/)
    void C_und_FClick();
    void Integer_to_BinaerClick();
    void Button2Click();
    void Button77Click();
    void Button79Click();
    void LEDButton2Click();
    void LEDButton3Click();
    void LEDButton4Click();
    // tuning controls (controls/)
    void Button9Click();
    void Button12Click();
    void Button13Click();
    void Button14Click();
    void calc0Click();
    void calc1Click();
    void calc2Click();
    void calc3Click();
    void calc4Click();
    void calc5Click();
    void calc6Click();
    void calc7Click();
    void calc8Click();
    void calc9Click();
    void calc_GOClick();
    // station memory (stations/)
    void Button34Click();
    void Button44Click();
    void Button49Click();
    void Button50Click();
    void Button75Click();
    void SRColorButton1Click();
    void Button78Click();
    void cnt_calClick();
    // help (help/)
    void Inhalt1Click();
    void Info1Click();
    // memory buttons (stations/), channel order; each recalls its channel
    void RecallChannel(int channel);
    void Button38Click();
    void Button51Click();
    void Button52Click();
    void Button53Click();
    void Button29Click();
    void Button30Click();
    void Button55Click();
    void Button56Click();
    void Button57Click();
    void Button58Click();
    void Button54Click();
    void Button59Click();
    void Button60Click();
    void Button61Click();
    void Button62Click();
    void Button63Click();
    void Button64Click();
    void Button65Click();
    void Button66Click();
    void Button67Click();
    void Button68Click();
    void Button69Click();
    void Button70Click();
    void Button71Click();
    void Button72Click();
    void Button73Click();
    void Button47Click();
    void Button46Click();
    void Button45Click();
    void Button48Click();
    void Button23Click();
    void Button24Click();
    void Button25Click();
    void Button26Click();
    void Button19Click();
    void Button18Click();
    void Button20Click();
    void Button15Click();
    void Button10Click();
    void Button16Click();
    void Button7Click();
    void Button4Click();
    void Button36Click();
    void Button42Click();
    void Button17Click();
    void Button3Click();
    void Button6Click();
    void Button5Click();
    void Button31Click();
    void Button21Click();
    void Button1Click();
    void Button37Click();
    void Button41Click();
    void Button8Click();
    void Button74Click();
    void Button35Click();
    void Button11Click();
    void Button28Click();
    void Button33Click();
    void Button32Click();
    void Button39Click();
    void Button22Click();
    void Button40Click();
    void Button27Click();

    // Content and frame
    QScrollArea *ScrollBox = nullptr;
    QWidget *Content = nullptr;
    ScrewPanel *ScrewPanel1 = nullptr, *ScrewPanel2 = nullptr, *ScrewPanel3 = nullptr,
               *ScrewPanel4 = nullptr, *ScrewPanel5 = nullptr, *ScrewPanel6 = nullptr;
    ScrewPanel *ScrewPanel7 = nullptr, *ScrewPanel8 = nullptr, *ScrewPanel9 = nullptr,
               *ScrewPanel11 = nullptr;

    // Frequency entry and display
    QPushButton *Button12 = nullptr, *Button9 = nullptr, *Button14 = nullptr, *Button13 = nullptr,
                *C_und_F = nullptr;
    QScrollBar *ScrollBar1 = nullptr;
    QLabel *Label11 = nullptr, *Label21 = nullptr, *Label9 = nullptr, *Label42 = nullptr,
           *Label43 = nullptr;
    QLineEdit *Edit2 = nullptr, *Edit4 = nullptr;
    LEDDisplay *LEDDisplay1 = nullptr;
    LEDMeter *LEDMeter1 = nullptr;

    // Memory grid, channel order
    QPushButton *Button38 = nullptr, *Button51 = nullptr, *Button52 = nullptr, *Button53 = nullptr,
                *Button29 = nullptr, *Button30 = nullptr;
    QPushButton *Button55 = nullptr, *Button56 = nullptr, *Button57 = nullptr, *Button58 = nullptr,
                *Button54 = nullptr, *Button59 = nullptr;
    QPushButton *Button60 = nullptr, *Button61 = nullptr, *Button62 = nullptr, *Button63 = nullptr,
                *Button64 = nullptr, *Button65 = nullptr;
    QPushButton *Button66 = nullptr, *Button67 = nullptr, *Button68 = nullptr, *Button69 = nullptr,
                *Button70 = nullptr, *Button71 = nullptr;
    QPushButton *Button72 = nullptr, *Button73 = nullptr, *Button47 = nullptr, *Button46 = nullptr,
                *Button45 = nullptr, *Button48 = nullptr;
    QPushButton *Button23 = nullptr, *Button24 = nullptr, *Button25 = nullptr, *Button26 = nullptr,
                *Button19 = nullptr, *Button18 = nullptr;
    QPushButton *Button20 = nullptr, *Button15 = nullptr, *Button10 = nullptr, *Button16 = nullptr,
                *Button7 = nullptr, *Button4 = nullptr;
    QPushButton *Button36 = nullptr, *Button42 = nullptr, *Button17 = nullptr, *Button3 = nullptr,
                *Button6 = nullptr, *Button5 = nullptr;
    QPushButton *Button31 = nullptr, *Button21 = nullptr, *Button1 = nullptr, *Button37 = nullptr,
                *Button41 = nullptr, *Button8 = nullptr;
    QPushButton *Button74 = nullptr, *Button35 = nullptr, *Button11 = nullptr, *Button28 = nullptr,
                *Button33 = nullptr, *Button32 = nullptr;
    QPushButton *Button39 = nullptr, *Button22 = nullptr, *Button40 = nullptr, *Button27 = nullptr;
    QPushButton *Button75 = nullptr;
    QLineEdit *Edit3 = nullptr;

    // Listing corner and channel-list bar
    QPlainTextEdit *Listing1 = nullptr;
    QLineEdit *Edit9 = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QPushButton *Button49 = nullptr, *Button50 = nullptr, *Button34 = nullptr, *Button44 = nullptr;

    // Instrument strip
    AnalogClock *SRClock1 = nullptr;
    OvalButton *OvalButton1 = nullptr;
    QLabel *Label1 = nullptr;
    QPushButton *calc0 = nullptr, *calc1 = nullptr, *calc2 = nullptr, *calc3 = nullptr,
                *calc4 = nullptr, *calc5 = nullptr;
    QPushButton *calc6 = nullptr, *calc7 = nullptr, *calc8 = nullptr, *calc9 = nullptr,
                *calc_GO = nullptr, *cnt_cal = nullptr;

    // Option-bit row
    QCheckBox *KBcontrol = nullptr, *FM = nullptr, *REF = nullptr, *CP3 = nullptr, *CP2 = nullptr,
              *CP1 = nullptr;
    QCheckBox *CP0 = nullptr, *SB2 = nullptr, *SLA = nullptr, *PDM0 = nullptr, *PDM1 = nullptr,
              *BRM = nullptr;
    QCheckBox *T3 = nullptr, *T2 = nullptr, *T1 = nullptr, *T0 = nullptr;
    QLabel *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr, *Label5 = nullptr,
           *Label6 = nullptr, *Label7 = nullptr;
    QLabel *Label8 = nullptr, *Label10 = nullptr, *Label13 = nullptr, *Label14 = nullptr,
           *Label15 = nullptr, *Label16 = nullptr;
    QLabel *Label17 = nullptr, *Label18 = nullptr, *Label19 = nullptr;
    QCheckBox *CheckBox2 = nullptr, *CheckBox3 = nullptr, *SAA1057 = nullptr, *LM7001 = nullptr;
    QScrollBar *ScrollBar10 = nullptr;

    // SAA1057 detail area
    QLabel *Label33 = nullptr, *Label40 = nullptr, *Label37 = nullptr, *Label38 = nullptr,
           *Label39 = nullptr, *Label44 = nullptr;
    QScrollBar *ScrollBar8 = nullptr, *ScrollBar4 = nullptr, *ScrollBar5 = nullptr,
               *ScrollBar7 = nullptr, *ScrollBar6 = nullptr;
    QCheckBox *Phase_0_0 = nullptr, *Phase_0_1 = nullptr, *Phase_1_0 = nullptr,
              *Phase_1_1 = nullptr;
    QCheckBox *Strom0023 = nullptr, *Strom007 = nullptr, *Strom023 = nullptr, *Strom07 = nullptr,
              *Strom23 = nullptr;
    QCheckBox *STEP_1_KHZ = nullptr, *STEP_1_25_KHZ = nullptr;
    QCheckBox *OUT_no_Test = nullptr, *OUT_Ref_32_or_40 = nullptr, *OUT_15Bit_DIV = nullptr,
              *OUT_Lock_1 = nullptr;
    QCheckBox *AMcheck = nullptr, *FMcheck = nullptr;
    QLabel *Image1 = nullptr;
    LEDButton *DATA1 = nullptr, *CLB1 = nullptr, *DLEN1 = nullptr;
    QRadioButton *RadioButton1 = nullptr, *RadioButton2 = nullptr, *RadioButton3 = nullptr;
    QPushButton *Integer_to_Binaer = nullptr, *Button2 = nullptr;

    // Picture and directory panel ScrewPanel8
    QLabel *Image3 = nullptr;
    QListWidget *ListBox1 = nullptr;
    QPushButton *Button78 = nullptr;

    // LM7001 panel ScrewPanel9
    QLabel *LM7001_Control = nullptr;
    QCheckBox *LMT0 = nullptr, *LMT1 = nullptr, *LMB0 = nullptr, *LMB1 = nullptr, *LMB2 = nullptr,
              *LMTB = nullptr;
    QCheckBox *LMR0 = nullptr, *LMR1 = nullptr, *LMR2 = nullptr, *LMS = nullptr;
    QLabel *Label22 = nullptr, *Label23 = nullptr, *Label24 = nullptr, *Label25 = nullptr,
           *Label26 = nullptr, *Label27 = nullptr;
    QLabel *Label28 = nullptr, *Label29 = nullptr, *Label30 = nullptr, *Label31 = nullptr;
    QCheckBox *LM100KHz = nullptr, *LM50KHz = nullptr, *LM25KHz = nullptr, *LM5KHz = nullptr,
              *LM10KHz = nullptr, *LM9KHz = nullptr;
    QCheckBox *LM1KHz = nullptr, *LM5KHz_2 = nullptr;
    QScrollBar *ScrollBar2 = nullptr, *ScrollBar3 = nullptr, *ScrollBar9 = nullptr;
    QLabel *Label34 = nullptr, *Label35 = nullptr, *Label32 = nullptr, *Image2 = nullptr;
    QLineEdit *Edit11 = nullptr, *Edit10 = nullptr, *Edit16 = nullptr;
    QCheckBox *LMBD1 = nullptr, *LMBD2 = nullptr, *LMBD3 = nullptr, *LMBD4 = nullptr,
              *LMBD5 = nullptr, *LMBD6 = nullptr;
    QCheckBox *LMBD7 = nullptr, *LMBD8 = nullptr, *LMBD9 = nullptr, *LMBD10 = nullptr,
              *LMBD11 = nullptr, *LMBD12 = nullptr;
    QCheckBox *LMBD13 = nullptr;
    QPushButton *Button79 = nullptr, *Button77 = nullptr;

    // Hidden fields
    QLineEdit *Edit1 = nullptr, *Ausgabe_Fenster = nullptr, *Edit5 = nullptr, *Edit6 = nullptr,
              *Edit7 = nullptr, *Edit8 = nullptr;
    QLineEdit *Edit12 = nullptr, *Edit13 = nullptr, *Edit14 = nullptr, *Edit15 = nullptr;

    // Print button
    ColorButton *SRColorButton1 = nullptr;

    // Components without a place
    QTimer *Timer1 = nullptr, *Timer2 = nullptr;
    QFileDialog *OpenDialog1 = nullptr, *SaveDialog1 = nullptr;
    QPrinter *Printer = nullptr;
    QPrintDialog *PrinterSetupDialog1 = nullptr;
    QMenuBar *MainMenu1 = nullptr;
    QMenu *Hilfe1 = nullptr;
    QAction *Inhalt1 = nullptr, *Suchen1 = nullptr, *Hilfebenutzen1 = nullptr, *Info1 = nullptr;

  public slots:
    // A frequency from outside the window (rigctl), tuned like a memory
    // button: the VCO for it, the slider moved, SendTuning.
    void setNewFrequency(std::int32_t vcoKHz);

  protected:
    void closeEvent(QCloseEvent *event) override;

  private:
    // Construction and layout, in this order.
    void createControls();
    void createWidgets();
    void placeControls();
    void styleControls();
    void createMenu();
    void connectHandlers();
    QWidget *control(const char *name) const;
    static void placeAt(QWidget *w, int x, int y, int width, int height);

    std::array<QPushButton *, 64> m_memoryButtons{};
};
