// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/Form1.h"

#include "app/ControlTraits.h"
#include "app/KeyboardTuning.h"
#include "app/Language.h"
#include "app/PortMenu.h"
#include "app/Scanner.h"
#include "app/StationsMenu.h"
#include "app/widgets/AnalogClock.h"
#include "app/widgets/BoxOnlyCheckBox.h"
#include "app/widgets/ColorButton.h"
#include "app/widgets/ColourKeyMask.h"
#include "app/widgets/DesignFont.h"
#include "app/widgets/FineDrag.h"
#include "app/widgets/FixedRowDelegate.h"
#include "app/widgets/InstrumentAccessible.h"
#include "app/widgets/InstrumentPaint.h"
#include "app/widgets/LEDButton.h"
#include "app/widgets/LEDDisplay.h"
#include "app/widgets/LEDMeter.h"
#include "app/widgets/Lamp.h"
#include "app/widgets/LiteralHints.h"
#include "app/widgets/OvalButton.h"
#include "app/widgets/PanelPictures.h"
#include "app/widgets/ScrewPanel.h"
#include "app/widgets/SelectorBar.h"
#include "app/widgets/SmallRadioButton.h"
#include "app/widgets/WrapButton.h"
#include "bus/FramePlayer.h"
#include "core/HandlerEntry.h"

#include <QAction>
#include <QActionGroup>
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
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <iterator>
#include <type_traits>

namespace {

// What the rows of Form1Controls.h name.
using form1::Bold;
using form1::BoldItalic;
using form1::ControlTraits;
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

constexpr int RestoredWidth = 812;
constexpr int RestoredHeight = 426;
constexpr int ContentWidth = 745;
constexpr int ContentHeight = 693;
constexpr int Timer2Ms = 600000; // ten minutes

// The memory grid: eight rows of eight, filled row by row from channel 1 at
// the top left.
constexpr int GridX = 494, GridY = 32, GridPitch = 24, MemoryW = 25, MemoryH = 20;
constexpr int GridColumns = 8;

// The handlers (handlers/StationHandlers.cpp) and captions follow from each row's channel, so
// the rows must give the channels 1 to 64 in order.
#define FORM1_CHANNEL(Name, Channel, Hint) Channel,
constexpr int Channels[] = {FORM1_MEMORY_BUTTONS(FORM1_CHANNEL)};
#undef FORM1_CHANNEL
constexpr bool channelsInOrder() {
    for (int i = 0; i < int(std::size(Channels)); ++i) {
        if (Channels[i] != i + 1) {
            return false;
        }
    }
    return std::size(Channels) == 64;
}
static_assert(channelsInOrder(), "FORM1_MEMORY_BUTTONS gives channels 1 to 64 in order");

// Makes a control of the row's class, under its design name.
template <typename Made>
Made *makeControl(QWidget *parent, const char *name, const ControlTraits &traits) {
    Made *w = nullptr;
    if constexpr (std::is_same_v<Made, QScrollBar>) {
        w = new Made(Qt::Horizontal, parent);
    } else if constexpr (std::is_same_v<Made, LEDButton>) {
        w = new Made(traits.lamp, parent);
    } else {
        w = new Made(parent);
    }
    w->setObjectName(QLatin1String(name));
    return w;
}

QPushButton *createMemoryButton(QWidget *parent, const char *name, int channel) {
    auto *b = makeControl<QPushButton>(parent, name, {});
    const int row = (channel - 1) / GridColumns, column = (channel - 1) % GridColumns;
    b->setText(QStringLiteral("M8%1").arg(channel, 2, 10, QLatin1Char('0')));
    b->setGeometry(GridX + GridPitch * column, GridY + GridPitch * row, MemoryW, MemoryH);
    return b;
}

void styleMemoryButton(QPushButton *b, const char *hint) {
    b->setFont(instrument::designFont("MS Serif", 8));
    if (hint) {
        b->setToolTip(QString::fromUtf8(hint));
    }
}

// A text of the window in the language chosen: the design's texts are the
// source texts of the catalogue's context "Form1", as in the control table.
QString design(const char *text) {
    return QCoreApplication::translate("Form1", text);
}

// A memory button is named after its channel and the station it holds
// ("Memory 3: WDR 2 Köln"), whichever code writes the station into its hint.
class MemoryNames : public QObject {
  public:
    using QObject::QObject;
    static constexpr const char *ChannelProperty = "memoryChannel";

    static void name(QWidget *b) {
        const int channel = b->property(ChannelProperty).toInt();
        QString text = QCoreApplication::translate("Form1", "Memory %1").arg(channel);
        if (!b->toolTip().isEmpty()) {
            text = QCoreApplication::translate("Form1", "Memory %1: %2")
                       .arg(QString::number(channel), b->toolTip());
        }
        if (b->accessibleName() != text) {
            b->setAccessibleName(text);
        }
    }

    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::ToolTipChange || event->type() == QEvent::LanguageChange) {
            name(static_cast<QWidget *>(watched));
        }
        return false;
    }
};

} // namespace

TForm1::TForm1(Bus &bus, QWidget *parent) : QMainWindow(parent), m_bus(bus) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("SAA 1057 control via RS232"));
    createControls();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(RefreshMs);
    connect(Timer1, &QTimer::timeout, this, HandlerSlot(this, &TForm1::Timer1Timer));
    Timer1->start();
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(Timer2Ms);
    connect(Timer2, &QTimer::timeout, this, HandlerSlot(this, &TForm1::Timer2Timer));
    Timer2->start();

    createLiveIndicators();
    new KeyboardTuning(*this);
    FormCreate();
}

TForm1::~TForm1() = default;

void TForm1::createLiveIndicators() {
    // Above the band name, at its left edge.
    constexpr int LampX = 237, LampY = 12;
    CarrierLamp = new Lamp(instrument::Lime, QStringLiteral("Carrier"), Content);
    CarrierLamp->setObjectName(QStringLiteral("CarrierLamp"));
    CarrierLamp->setFont(instrument::designFont("Arial", 11, true));
    QPalette lampText = CarrierLamp->palette();
    lampText.setColor(QPalette::WindowText, Silver);
    CarrierLamp->setPalette(lampText);
    CarrierLamp->resize(CarrierLamp->sizeHint());
    CarrierLamp->move(LampX, LampY);
    CarrierLamp->hide();

    // Under the display, the meter and the station name, where the
    // frequency being sent shows.
    constexpr int X = 246, Y = 172, W = 233, H = 16;
    FrameProgress = new QProgressBar(Content);
    FrameProgress->setObjectName(QStringLiteral("FrameProgress"));
    FrameProgress->setGeometry(X, Y, W, H);
    FrameProgress->setRange(0, 1000);
    FrameProgress->setTextVisible(false);
    FrameProgress->hide();
    m_progressTimer = new QTimer(this);
    // Thirty steps a second follow a frame smoothly.
    constexpr int ProgressStepMs = 33;
    m_progressTimer->setInterval(ProgressStepMs);
    connect(m_progressTimer, &QTimer::timeout, this, HandlerSlot(this, &TForm1::showFrameProgress));
    FramePlayer *player = &m_bus.player();
    connect(player, &FramePlayer::busyChanged, this, HandlerSlot(this, &TForm1::busChanged));
    connect(player, &FramePlayer::firstWait, this, HandlerSlot(this, &TForm1::showFrameProgress));
    connect(player, &FramePlayer::frameFinished, this, HandlerSlot(this, &TForm1::frameFinished));
}

QList<QWidget *> TForm1::watchedControls() const {
    QList<QWidget *> watched{Label9, LEDDisplay1, LEDMeter1, Label42, Label1, calc0,
                             calc1,  calc2,       calc3,     calc4,   calc5,  calc6,
                             calc7,  calc8,       calc9,     calc_GO};
    for (QPushButton *b : m_memoryButtons) {
        watched << b;
    }
    return watched;
}

void TForm1::showStationName(const QString &name) {
    // The label grows to the right from its place, as an auto-sized label
    // does, up to the memory grid; a name too long for that room is drawn
    // smaller, so that it still shows whole.
    constexpr int DesignWidth = 72;
    constexpr int ClearOfGrid = 4;
    static const QFont designFont = Label43->font(); // before any name made it smaller
    const int room = GridX - ClearOfGrid - Label43->x();
    const int margins = Label43->width() - Label43->contentsRect().width();
    Label43->setText(name);
    Label43->setFont(instrument::fittedFont(designFont, name, room - margins));
    Label43->resize(std::clamp(Label43->sizeHint().width(), DesignWidth, room), Label43->height());
}

void TForm1::changeEvent(QEvent *event) {
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
    QMainWindow::changeEvent(event);
}

// Every text of the window that still shows the design, in the language
// chosen now. Texts the program wrote since (band name, step captions, the
// memories) follow with the next refresh or stay: they are data.
void TForm1::retranslate() {
    setWindowTitle(design("SAA 1057 control via RS232"));
#define FORM1_TRANSLATE(Type, Name, Parent, Left, Top, Width, Height, Caption, ...)                \
    form1::translateControl(Name, Width, Height, Caption, ControlTraits{__VA_ARGS__});
#define FORM1_TRANSLATE_MEMORY(Name, Channel, Hint)
    FORM1_CONTROLS(FORM1_TRANSLATE, FORM1_TRANSLATE_MEMORY)
#undef FORM1_TRANSLATE
#undef FORM1_TRANSLATE_MEMORY
    Hilfe1->setTitle(design("&Hilfe"));
    Inhalt1->setText(design("&contents"));
    Suchen1->setText(design("&search"));
    Hilfebenutzen1->setText(design("&Hilfe benutzen"));
    Info1->setText(design("In&fo..."));
    Tasten1->setText(design("&Keys..."));
    ViewMenu->setTitle(design("&View"));
    ViewMenu->findChild<QMenu *>(QStringLiteral("LanguageMenu"))->setTitle(design("&Language"));
    LanguageGerman->setText(design("&German (as designed)"));
    LanguageEnglish->setText(design("&English"));
    LanguageGerman->setChecked(CurrentUiLanguage() == UiLanguage::German);
    LanguageEnglish->setChecked(CurrentUiLanguage() == UiLanguage::English);
}

void TForm1::closeEvent(QCloseEvent *event) {
    // Closing the window ends the program like "OFF": the tunings that wait
    // go out first, and a second close ends it after the frame in flight.
    event->ignore();
    RunHandler([this] { endWhenSent(); });
}

void TForm1::createControls() {
    // Medium grey face, olive Arial 11 px text: every control inherits these
    // unless its row names another font or colour.
    QPalette face = palette();
    face.setColor(QPalette::Window, MediumGrey);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text}) {
        face.setColor(QPalette::Active, role, Olive);
        face.setColor(QPalette::Inactive, role, Olive); // disabled controls keep the greyed text
    }
    setPalette(face);
    setFont(instrument::designFont("Arial", 11));
    resize(RestoredWidth, RestoredHeight);

    InstallInstrumentAccessibility();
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
    styleControls();
    createMenu();
    connectHandlers();

    // Bottom to top: the SAA1057 detail area, the picture panel, the LM7001
    // panel. The LM7001 panel opens hidden; the refresh shows it when that
    // chip is selected.
    ScrewPanel8->raise();
    ScrewPanel9->raise();
    orderTabs();
    new FineDrag(ScrollBar1);

    new ColourKeyMask(this, ScrollBox, SRClock1);
}

// Every control in table order, with its caption and place. Natural sizes
// are measured here, before styleControls() gives the rows' fonts.
void TForm1::createWidgets() {
#define FORM1_CREATE(Type, Name, Parent, Left, Top, Width, Height, Caption, ...)                   \
    Name = makeControl<Type>(Parent, #Name, ControlTraits{__VA_ARGS__});                           \
    form1::placeControl(Name, Left, Top, Width, Height, Caption);
#define FORM1_CREATE_MEMORY(Name, Channel, Hint) Name = createMemoryButton(Content, #Name, Channel);
    FORM1_CONTROLS(FORM1_CREATE, FORM1_CREATE_MEMORY)
#undef FORM1_CREATE
#undef FORM1_CREATE_MEMORY

#define FORM1_MEMORY_NAME(Name, Channel, Hint) Name,
    m_memoryButtons = {FORM1_MEMORY_BUTTONS(FORM1_MEMORY_NAME)};
#undef FORM1_MEMORY_NAME

    auto *clockRate = new QButtonGroup(this);
    clockRate->setObjectName(QStringLiteral("ClockRateGroup"));
    for (QRadioButton *r : {RadioButton1, RadioButton2, RadioButton3}) {
        clockRate->addButton(r);
    }
}

void TForm1::styleControls() {
#define FORM1_STYLE(Type, Name, Parent, Left, Top, Width, Height, Caption, ...)                    \
    form1::styleControl(Name, ControlTraits{__VA_ARGS__});                                         \
    form1::nameControl(Name, ControlTraits{__VA_ARGS__});                                          \
    form1::sizeToCaption(Name, Width, Height);
#define FORM1_STYLE_MEMORY(Name, Channel, Hint) styleMemoryButton(Name, Hint);
    FORM1_CONTROLS(FORM1_STYLE, FORM1_STYLE_MEMORY)
#undef FORM1_STYLE
#undef FORM1_STYLE_MEMORY

    // What the table has no column for.
    Label9->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // One line that grows with the name (showStationName): wrapped at its
    // design width of 72 px it showed the first word only.
    Label43->setWordWrap(false);
    Label43->setTextFormat(Qt::PlainText); // a station name from a list file, never markup
    Label43->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Listing1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Listing1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Listing1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ListBox1->setItemDelegate(new FixedRowDelegate(ListBox1));
    ListBox1->setUniformItemSizes(true);
    SRColorButton1->setCursor(Qt::PointingHandCursor);
    SRColorButton1->setAutoRepeat(false);
    SRColorButton1->setAutoExclusive(false);

    // Station names and the keys' names show as they stand.
    auto *literalHints = new LiteralHints(this);
    for (QPushButton *b : m_memoryButtons) {
        b->installEventFilter(literalHints);
    }
    for (QWidget *w : Content->findChildren<QWidget *>()) {
        if (w->property(LiteralHints::KeyProperty).isValid()) {
            w->installEventFilter(literalHints);
        }
    }
    auto *memoryNames = new MemoryNames(this);
    for (int k = 1; k <= int(m_memoryButtons.size()); ++k) {
        QPushButton *b = memoryButton(k);
        b->setProperty(MemoryNames::ChannelProperty, k);
        b->installEventFilter(memoryNames);
        memoryNames->name(b);
    }

    for (QAbstractButton *b : Content->findChildren<QAbstractButton *>()) {
        form1::fitCaption(b);
    }
    for (QLabel *l : Content->findChildren<QLabel *>()) {
        form1::fitCaption(l);
    }
}

// Tab follows the panel as a user tunes: the display, the tuning controls,
// the keypad, the memories, then the rest in the table's order.
void TForm1::orderTabs() {
    LEDDisplay1->setFocusPolicy(Qt::TabFocus); // a screen reader reads it on the way
    ScrollBar1->setFocusPolicy(Qt::StrongFocus);
    QList<QWidget *> chain{LEDDisplay1, Button12, Button9, Button14, Button13, ScrollBar1, C_und_F,
                           Edit2,       Edit4,    calc1,   calc2,    calc3,    calc4,      calc5,
                           calc6,       calc7,    calc8,   calc9,    calc0,    calc_GO};
    for (QPushButton *b : m_memoryButtons) {
        chain << b;
    }
    chain << Button75 << Edit3;
    for (qsizetype i = 1; i < chain.size(); ++i) {
        setTabOrder(chain.at(i - 1), chain.at(i));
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
    Hilfe1 = new QMenu(design("&Hilfe"), MainMenu1);
    Hilfe1->setObjectName(QStringLiteral("Hilfe1"));
    MainMenu1->addMenu(Hilfe1);
    auto item = [this](const char *name, const char *text) {
        auto *a = new QAction(design(text), Hilfe1);
        a->setObjectName(QLatin1String(name));
        Hilfe1->addAction(a);
        return a;
    };
    Inhalt1 = item("Inhalt1", "&contents");
    Suchen1 = item("Suchen1", "&search");
    Hilfebenutzen1 = item("Hilfebenutzen1", "&Hilfe benutzen");
    Info1 = item("Info1", "In&fo...");
    Tasten1 = item("Tasten1", "&Keys...");
    Suchen1->setVisible(false);
    Hilfebenutzen1->setVisible(false);
    CreatePortMenu(m_bus, MainMenu1, Hilfe1->menuAction());
    CreateStationsMenu(this, MainMenu1, Hilfe1->menuAction());
    m_scanner = new Scanner(*this);
    m_scanner->createMenu(MainMenu1, Hilfe1->menuAction());
    connect(m_scanner, &Scanner::changed, this, HandlerSlot(this, &TForm1::showFrameProgress));
    createViewMenu();
}

void TForm1::createViewMenu() {
    ViewMenu = new QMenu(design("&View"), MainMenu1);
    ViewMenu->setObjectName(QStringLiteral("ViewMenu"));
    MainMenu1->insertMenu(Hilfe1->menuAction(), ViewMenu);
    QMenu *language = ViewMenu->addMenu(design("&Language"));
    language->setObjectName(QStringLiteral("LanguageMenu"));
    auto *choice = new QActionGroup(language);
    auto item = [&](const char *name, const char *text, UiLanguage lang) {
        QAction *a = language->addAction(design(text));
        a->setObjectName(QLatin1String(name));
        a->setCheckable(true);
        a->setChecked(CurrentUiLanguage() == lang);
        choice->addAction(a);
        connect(a, &QAction::triggered, this, HandlerSlot([lang] {
                    if (!SetUiLanguage(lang)) {
                        throw HandlerError(QStringLiteral("The English texts cannot be loaded: "
                                                          "the window stays German."));
                    }
                }));
        return a;
    };
    LanguageGerman = item("LanguageGerman", "&German (as designed)", UiLanguage::German);
    LanguageEnglish = item("LanguageEnglish", "&English", UiLanguage::English);
}

void TForm1::connectHandlers() {
#define FORM1_CONNECT(Type, Name, Parent, Left, Top, Width, Height, Caption, ...)                  \
    form1::connectControl(this, Name, ControlTraits{__VA_ARGS__});
#define FORM1_CONNECT_MEMORY(Name, Channel, Hint)                                                  \
    connect(Name, &QAbstractButton::clicked, this, HandlerSlot(this, &TForm1::Name##Click));
    FORM1_CONTROLS(FORM1_CONNECT, FORM1_CONNECT_MEMORY)
#undef FORM1_CONNECT
#undef FORM1_CONNECT_MEMORY

    connect(Inhalt1, &QAction::triggered, this, HandlerSlot(this, &TForm1::Inhalt1Click));
    connect(Info1, &QAction::triggered, this, HandlerSlot(this, &TForm1::Info1Click));
    connect(Tasten1, &QAction::triggered, this, HandlerSlot(this, &TForm1::Tasten1Click));
}
