// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The one main window. Every control keeps its design name (objectName and
// member), and every behaviour is a handler named after its control and
// event. Handlers are defined in handlers/, one file per subsystem; this
// class's own files hold construction and layout only.

#include "app/Form1Controls.h"
#include "link/Bus.h"
#include "stations/ChannelListFile.h"
#include "tuner/Tuning.h"

#include <QMainWindow>
#include <array>
#include <cstdint>
#include <map>
#include <optional>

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
class QProgressBar;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QScrollBar;
class QTimer;

class AnalogClock;
class BoxOnlyCheckBox;
class ColorButton;
class Lamp;
class Scanner;
class LEDButton;
class LEDDisplay;
class LEDMeter;
class OvalButton;
class ScrewPanel;
class SelectorBar;
class SmallRadioButton;
class WrapButton;
struct FrameReport;

// A control made as one of the small painting classes of widgets/ is
// declared as the Qt control it extends: that is all its handlers use.
template <typename Made> struct DeclaredAs { using type = Made; };
template <> struct DeclaredAs<WrapButton> { using type = QPushButton; };
template <> struct DeclaredAs<BoxOnlyCheckBox> { using type = QCheckBox; };
template <> struct DeclaredAs<SmallRadioButton> { using type = QRadioButton; };
template <> struct DeclaredAs<SelectorBar> { using type = QScrollBar; };

// What a memory recall shows once its tuning has reached the chip.
struct MemoryRecall {
    int channel = 0;
    QString caption; // the button's: the station's frequency
    QString name;    // the station's, on the button's hint and Label43
};

class TForm1 : public QMainWindow {
    Q_OBJECT

  public:
    // The window sends on bus, which outlives it.
    explicit TForm1(Bus &bus, QWidget *parent = nullptr);
    ~TForm1() override;

    Bus &bus() const { return m_bus; }

    // The one tuning path (handlers/SynthHandlers.cpp): VcoKHz and the
    // slider take the new VCO frequency, then the transmission the caller
    // names goes out. Returns the number of its frame. The display, and for
    // a recall the channel's fields, show the tuning once its frame has
    // gone out whole.
    std::uint64_t TuneVco(std::int32_t vcoKHz, TuningSend send,
                          SendPolicy policy = SendPolicy::Queue,
                          const std::optional<MemoryRecall> &recall = std::nullopt);

    // For the end of the program: when tunings were made that never reached
    // the chip, the slider goes back to the VCO the chip holds, so that what
    // is remembered is what the chip holds.
    void keepChipTuning();

    // The memory button of channel k (1 to 64).
    QPushButton *memoryButton(int channel) const { return m_memoryButtons.at(channel - 1); }

    // Writes a recalled station's name into Label43, whole (Form1.cpp).
    void showStationName(const QString &name);

    // The "Scan" menu's scan (Scanner.h).
    Scanner &scanner() const { return *m_scanner; }

    // What the user watches while tuning: the frequency display with its
    // band name and meter, the keypad with its entry, the memory buttons.
    // A window opened beside this one leaves them in sight.
    QList<QWidget *> watchedControls() const;

    // start-up and shutdown (handlers/ShellHandlers.cpp)
    void FormCreate();
    void OvalButton1Click();
    void Timer2Timer();
    void LEDDisplay1Change();
    void ScrollBar1Change();
    void ScrollBar10Change();
    // refresh (handlers/RefreshHandlers.cpp)
    void Timer1Timer();
    // synthesizer link (handlers/SynthHandlers.cpp)
    void C_und_FClick();
    void Integer_to_BinaerClick();
    void Button2Click();
    void Button77Click();
    void Button79Click();
    void LEDButton2Click();
    void LEDButton3Click();
    void LEDButton4Click();
    // tuning controls (handlers/StepAndKeypadHandlers.cpp)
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
    // Backspace: the last digit typed on the keypad taken back.
    void calcBackspace();
    // station memory (handlers/StationHandlers.cpp)
    void Button34Click();
    void Button44Click();
    void Button49Click();
    void Button50Click();
    void Button75Click();
    void SRColorButton1Click();
    void Button78Click();
    void cnt_calClick();
    // help (handlers/HelpHandlers.cpp)
    void Inhalt1Click();
    void Info1Click();
    void Tasten1Click();
    // memory buttons (handlers/StationHandlers.cpp): a handler for each row of
    // FORM1_MEMORY_BUTTONS, recalling its channel
    void RecallChannel(int channel, SendPolicy policy = SendPolicy::Queue);
#define FORM1_MEMORY_HANDLER(Name, Channel, Hint) void Name##Click();
    FORM1_MEMORY_BUTTONS(FORM1_MEMORY_HANDLER)
#undef FORM1_MEMORY_HANDLER

    // The scroll box and the panel it scrolls, then every control on the
    // panel (Form1Controls.h).
    QScrollArea *ScrollBox = nullptr;
    QWidget *Content = nullptr;
#define FORM1_MEMBER(Type, Name, ...) DeclaredAs<Type>::type *Name = nullptr;
#define FORM1_MEMORY_MEMBER(Name, Channel, Hint) QPushButton *Name = nullptr;
    FORM1_CONTROLS(FORM1_MEMBER, FORM1_MEMORY_MEMBER)
#undef FORM1_MEMBER
#undef FORM1_MEMORY_MEMBER

    // How much of the queued frames has gone out, under the display while
    // a transmission of more than ProgressAfterMs is under way
    // (handlers/SynthHandlers.cpp).
    QProgressBar *FrameProgress = nullptr;
    static constexpr int ProgressAfterMs = 300;
    // Lit while the receiver's carrier line says "carrier", beside the band
    // name; hidden while no carrier line is chosen (RefreshHandlers.cpp).
    Lamp *CarrierLamp = nullptr;

    // Components without a place
    QTimer *Timer1 = nullptr, *Timer2 = nullptr;
    QFileDialog *OpenDialog1 = nullptr, *SaveDialog1 = nullptr;
    QPrinter *Printer = nullptr;
    QPrintDialog *PrinterSetupDialog1 = nullptr;
    QMenuBar *MainMenu1 = nullptr;
    QMenu *Hilfe1 = nullptr;
    QAction *Inhalt1 = nullptr, *Suchen1 = nullptr, *Hilfebenutzen1 = nullptr, *Info1 = nullptr;
    // Beside the design's help: the keys that tune (KeyboardTuning.h).
    QAction *Tasten1 = nullptr;
    // "View" with its "Language" choice (Language.h).
    QMenu *ViewMenu = nullptr;
    QAction *LanguageGerman = nullptr, *LanguageEnglish = nullptr;

  public slots:
    // A frequency from outside the window (rigctl), tuned like a memory
    // button: the VCO for it, the slider moved, SendTuning.
    void setNewFrequency(std::int32_t vcoKHz);

  protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

  private:
    static constexpr int RefreshMs = 100; // Timer1's period

    // Construction and layout, in this order.
    void createControls();
    void createWidgets();
    void styleControls();
    void createMenu();
    void createViewMenu();
    void retranslate();
    void connectHandlers();
    void createLiveIndicators();
    void orderTabs();
    void showCarrier();

    // What the frame player tells (handlers/SynthHandlers.cpp).
    void busChanged(bool busy);
    void showFrameProgress();
    void frameFinished(const FrameReport &report);
    // A tuning whose frame went out whole, on the display, the meter, the
    // band name, Edit2, and for a recall on the channel's fields.
    struct SentTuning {
        std::int32_t vcoKHz = 0;
        std::optional<MemoryRecall> recall;
    };
    void showTuning(const SentTuning &tuning);
    // "OFF" and the close box: the tunings that wait go out first.
    void endWhenSent();

    Bus &m_bus;
    // The tunings queued and not yet out, by frame number.
    std::map<std::uint64_t, SentTuning> m_sending;
    // The VCO of the last tuning that went out whole, if any.
    std::optional<std::int32_t> m_chipVcoKHz;
    bool m_ending = false;        // "OFF" waits for the queued tunings
    bool m_tuningDropped = false; // a tuning never went out: the program ends
    std::array<QPushButton *, 64> m_memoryButtons{};
    Scanner *m_scanner = nullptr;
    QTimer *m_progressTimer = nullptr;
    bool m_tuningFailed = false; // a tuning did not reach the chip, none has since
    // Encoding of the list file read last (station handlers): a store of the
    // listing writes it, so that a list shown and stored again keeps its
    // bytes. UTF-8 until a Windows-1252 file has been read.
    ListEncoding m_listingEncoding = ListEncoding::Utf8;
};
