// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The main window's controls, one row each, in the order they are made: that
// order is their stacking on the panel. Form1.h declares a member for each
// row, Form1.cpp makes, places, styles and connects each control from it.
//
// A control row reads
//     X(class, design name, parent, x, y, width, height, caption, properties...)
// - class: the class made. The small painting classes of widgets/ are
//   declared as the Qt control they extend (DeclaredAs in Form1.h).
// - parent: the panel the control stands on; x and y are relative to it.
//   A width or height of 0 is the control's natural size for its caption.
// - caption: the text at opening; nullptr for a control without one.
// - properties: the fields of ControlTraits (ControlTraits.h) the design
//   sets, by name, in the order that struct declares them; colours are the
//   design palette's (widgets/InstrumentPaint.h). `name` is what the
//   control is for, as assistive technology reads it, and `key` the keys
//   that do the same (KeyboardTuning.h), which its tool tip names.
//
// clang-format off

// The memory buttons in channel order: design name, channel, hint at
// opening. Each has a handler named after it that recalls its channel
// (app/handlers/StationHandlers.cpp); their captions and places follow
// from the channel (Form1.cpp).
#define FORM1_MEMORY_BUTTONS(M) \
    /*name      ch  hint */ \
    M(Button38,  1, "Memory_801_Free") \
    M(Button51,  2, "Memory_802_Free") \
    M(Button52,  3, "Memory_803_Free") \
    M(Button53,  4, "Memory_804_Free") \
    M(Button29,  5, nullptr) \
    M(Button30,  6, nullptr) \
    M(Button55,  7, nullptr) \
    M(Button56,  8, nullptr) \
    M(Button57,  9, nullptr) \
    M(Button58, 10, nullptr) \
    M(Button54, 11, nullptr) \
    M(Button59, 12, nullptr) \
    M(Button60, 13, nullptr) \
    M(Button61, 14, nullptr) \
    M(Button62, 15, nullptr) \
    M(Button63, 16, nullptr) \
    M(Button64, 17, nullptr) \
    M(Button65, 18, nullptr) \
    M(Button66, 19, nullptr) \
    M(Button67, 20, nullptr) \
    M(Button68, 21, nullptr) \
    M(Button69, 22, nullptr) \
    M(Button70, 23, nullptr) \
    M(Button71, 24, nullptr) \
    M(Button72, 25, "free") \
    M(Button73, 26, "free") \
    M(Button47, 27, "free") \
    M(Button46, 28, "free") \
    M(Button45, 29, "free") \
    M(Button48, 30, "free") \
    M(Button23, 31, "free") \
    M(Button24, 32, nullptr) \
    M(Button25, 33, nullptr) \
    M(Button26, 34, nullptr) \
    M(Button19, 35, nullptr) \
    M(Button18, 36, nullptr) \
    M(Button20, 37, nullptr) \
    M(Button15, 38, nullptr) \
    M(Button10, 39, nullptr) \
    M(Button16, 40, nullptr) \
    M(Button7,  41, nullptr) \
    M(Button4,  42, nullptr) \
    M(Button36, 43, "Radio Minsk 1. Programm") \
    M(Button42, 44, "Radio Horizont / Bulgaria") \
    M(Button17, 45, nullptr) \
    M(Button3,  46, nullptr) \
    M(Button6,  47, nullptr) \
    M(Button5,  48, nullptr) \
    M(Button31, 49, "Mitteldeutscher Rundfunk MDR") \
    M(Button21, 50, nullptr) \
    M(Button1,  51, "Rheinland-Pfalz_SWR 1") \
    M(Button37, 52, "WINS New York, NY") \
    M(Button41, 53, "COPE Radio Madrid") \
    M(Button8,  54, nullptr) \
    M(Button74, 55, nullptr) \
    M(Button35, 56, "France Bleu - Toulouse") \
    M(Button11, 57, "Deutschlandfunk") \
    M(Button28, 58, "Radio Bremen") \
    M(Button33, 59, "Radiotelevisione Italiana RAI International") \
    M(Button32, 60, "AFN") \
    M(Button39, 61, "Radio Paradise West Indies 50KW") \
    M(Button22, 62, "Magic 828 in Leeds (GB)") \
    M(Button40, 63, "SER Radio Madrid") \
    M(Button27, 64, "Bayerischer Rundfunk BR")

// The warning on "StoreAllTo ChannelList", too long for its row.
#define FORM1_STORE_WARNING \
    "Attention - Vorsicht - In the MemoWindow must be a trusted content before storing it_ es " \
    "muss vor dem Speichern unbedingt eine gültige List im Fenster sein !!!"

// Every control on the panel; MEMORY is applied to the memory buttons' rows.
#define FORM1_CONTROLS(X, MEMORY) \
    /*class             design name        parent         x    y    w    h  caption, properties */ \
    /* frame rails, strips and the layered panels */ \
    X(ScrewPanel,       ScrewPanel1,       Content,      46, 260, 649,  89, nullptr, .face = AppWorkspace) \
    X(ScrewPanel,       ScrewPanel2,       Content,       0, 304,  49, 369, nullptr, .face = AppWorkspace) \
    X(ScrewPanel,       ScrewPanel3,       Content,     694,   0,  49, 307, nullptr, .face = AppWorkspace) \
    X(ScrewPanel,       ScrewPanel4,       Content,     694, 306,  49, 367, nullptr, .face = AppWorkspace) \
    X(ScrewPanel,       ScrewPanel5,       Content,       0,   0,  49, 304, nullptr, .face = AppWorkspace) \
    X(ScrewPanel,       ScrewPanel6,       Content,      46,   0, 649,  25, nullptr, .face = AppWorkspace) \
    X(ScrewPanel,       ScrewPanel7,       Content,      48, 387, 647,  41, nullptr, .face = AppWorkspace) \
    X(ScrewPanel,       ScrewPanel8,       Content,      40, 424, 657, 249, nullptr, .face = systemButtonShadow()) \
    X(ScrewPanel,       ScrewPanel9,       Content,       0, 424, 561, 253, nullptr, .face = systemButtonShadow(), .hidden = true) \
    X(ScrewPanel,       ScrewPanel11,      Content,       0, 673, 745,  20, nullptr, .face = systemButtonShadow()) \
    /* frequency entry and display */ \
    X(QPushButton,      Button12,          Content,      78, 208,  33,  18, "-1", .name = "Tune down 1 kHz", .key = "Down, Left, Ctrl+mouse wheel", .click = &TForm1::Button12Click) \
    X(QPushButton,      Button9,           Content,     110, 208,  33,  18, "+1", .name = "Tune up 1 kHz", .key = "Up, Right, Ctrl+mouse wheel", .click = &TForm1::Button9Click) \
    X(QPushButton,      Button14,          Content,     150, 208,  33,  18, "-9", .hint = "typical distance of broadcasters in current band", .name = "Tune down one band step", .key = "Page Down, mouse wheel", .click = &TForm1::Button14Click) \
    X(QPushButton,      Button13,          Content,     182, 208,  33,  18, "+9", .hint = "Typical distance of broadcasters in current band", .name = "Tune up one band step", .key = "Page Up, mouse wheel", .click = &TForm1::Button13Click) \
    X(QPushButton,      C_und_F,           Content,      78, 232, 137,  18, "Go", .font = {"Arial", 13, Bold, Olive}, .name = "Send the VCO frequency to the chip", .click = &TForm1::C_und_FClick) \
    X(QScrollBar,       ScrollBar1,        Content,      70, 224, 153,   9, nullptr, .range = {VcoSliderMinKHz, VcoSliderMaxKHz}, .start = DesignVcoKHz, .name = "VCO frequency slider in kHz", .key = "Shift+drag: 1 kHz steps; mouse wheel: band step; Ctrl+mouse wheel: 1 kHz", .change = &TForm1::ScrollBar1Change) \
    X(QLabel,           Label11,           Content,     230, 236,   0,   0, "VCO Frequency", .font = {"Arial", 11, Bold, Olive}) \
    X(QLabel,           Label21,           Content,     406, 236,   0,   0, "IF", .font = {"Arial", 11, Bold, Olive}) \
    X(QLabel,           Label9,            Content,     237,  32, 155,  20, "FM - Ultrakurzwelle", .font = {"Arial", 16, Bold, Silver}, .name = "Band") \
    X(QLabel,           Label42,           Content,     282, 112,   0,   0, "Receiver frequency in  KHz", .font = {"Arial", 13, Regular, Silver}) \
    X(QLabel,           Label43,           Content,     246, 144,  72,  24, "", .font = {"Arial", 19, Regular, Olive}, .name = "Station name") \
    X(QLineEdit,        Edit2,             Content,     318, 230,  41,  21, "0", .name = "VCO frequency in kHz") \
    X(QLineEdit,        Edit4,             Content,     358, 230,  41,  22, "455", .name = "Intermediate frequency in kHz") \
    X(LEDDisplay,       LEDDisplay1,       Content,     246,  56, 233,  41, nullptr, .name = "Receiver frequency in kHz", .key = "mouse wheel: band step; Ctrl+mouse wheel: 1 kHz", .change = &TForm1::LEDDisplay1Change) \
    X(LEDMeter,         LEDMeter1,         Content,     246,  96, 233,  17, nullptr, .range = {0, 1000}, .start = 0, .name = "Receiver frequency meter") \
    /* memory grid, channel order */ \
    FORM1_MEMORY_BUTTONS(MEMORY) \
    /* below the memory grid */ \
    X(WrapButton,       Button75,          Content,     494, 224,  57,  33, "Program Channels", .name = "Program the memory buttons from the station table", .click = &TForm1::Button75Click) \
    X(QLineEdit,        Edit3,             Content,     574, 224,  33,  24, "ch0", .font = {"MS Serif", 13, Bold, Olive}, .name = "Channel last recalled") \
    /* listing corner and channel-list bar (ScrewPanel7) */ \
    X(QPlainTextEdit,   Listing1,          Content,      54,  32, 177, 137, nullptr, .font = {"Arial", 11, Regular, Black}, .name = "Station listing") \
    X(QLineEdit,        Edit9,             Content,      62, 176, 137,  22, "Frequenzlisten_Name", .name = "Channel list file name") \
    X(BoxOnlyCheckBox,  CheckBox1,         Content,     206, 176,  25,  17, "CheckBox1", .name = "Use the fixed channel list file") \
    X(WrapButton,       Button49,          ScrewPanel7,  24,   8,  81,  25, "MemoWindow Clear", .font = {"Small Fonts", 9, Regular, Olive}, .name = "Clear the listing", .click = &TForm1::Button49Click) \
    X(WrapButton,       Button50,          ScrewPanel7, 184,   8,  89,  25, "LoadAndStore from ChannelList", .font = {"Small Fonts", 9, Regular, Olive}, .name = "Load the channel list into the station table", .click = &TForm1::Button50Click) \
    X(WrapButton,       Button34,          ScrewPanel7, 280,   8,  73,  25, "ReadAndShow ChannelList", .font = {"Small Fonts", 9, Regular, Olive}, .name = "Read and show the channel list", .click = &TForm1::Button34Click) \
    X(WrapButton,       Button44,          ScrewPanel7, 360,   8,  81,  25, "StoreAllTo ChannelList", .font = {"Small Fonts", 9, Regular, Olive}, .hint = FORM1_STORE_WARNING, .name = "Store the listing to the channel list", .click = &TForm1::Button44Click) \
    /* instrument strip (ScrewPanel1) */ \
    X(AnalogClock,      SRClock1,          ScrewPanel1,  24,   8,  81,  73, nullptr, .name = "Clock") \
    X(OvalButton,       OvalButton1,       ScrewPanel1, 272,  24,  81,  49, "OFF", .font = {"Arial", 11, Bold, Olive}, .face = MediumGrey, .name = "Switch off", .click = &TForm1::OvalButton1Click) \
    X(QLabel,           Label1,            ScrewPanel1, 448,   8,  60,  19, "", .font = {"Arial", 16, Bold, White}, .name = "Keypad entry", .key = "0 to 9, Backspace") \
    X(QPushButton,      calc0,             ScrewPanel1, 528,  56,  17,  17, "0", .font = {"Arial", 13, Bold, Silver}, .name = "Keypad 0", .key = "0", .click = &TForm1::calc0Click) \
    X(QPushButton,      calc1,             ScrewPanel1, 512,   8,  17,  17, "1", .font = {"Arial", 13, Bold, Silver}, .name = "Keypad 1", .key = "1", .click = &TForm1::calc1Click) \
    X(QPushButton,      calc2,             ScrewPanel1, 528,   8,  17,  17, "2", .font = {"Arial", 13, Bold, Silver}, .name = "Keypad 2", .key = "2", .click = &TForm1::calc2Click) \
    X(QPushButton,      calc3,             ScrewPanel1, 544,   8,  17,  17, "3", .font = {"Arial", 13, Bold, Silver}, .name = "Keypad 3", .key = "3", .click = &TForm1::calc3Click) \
    X(QPushButton,      calc4,             ScrewPanel1, 512,  24,  17,  17, "4", .font = {"Arial", 13, Bold, Silver}, .name = "Keypad 4", .key = "4", .click = &TForm1::calc4Click) \
    X(QPushButton,      calc5,             ScrewPanel1, 528,  24,  17,  17, "5", .font = {"Arial", 13, Bold, Silver}, .name = "Keypad 5", .key = "5", .click = &TForm1::calc5Click) \
    X(QPushButton,      calc6,             ScrewPanel1, 544,  24,  17,  17, "6", .font = {"Arial", 13, Bold, Silver}, .name = "Keypad 6", .key = "6", .click = &TForm1::calc6Click) \
    X(QPushButton,      calc7,             ScrewPanel1, 512,  40,  17,  17, "7", .font = {"Arial", 13, Bold, Silver}, .name = "Keypad 7", .key = "7", .click = &TForm1::calc7Click) \
    X(QPushButton,      calc8,             ScrewPanel1, 528,  40,  17,  17, "8", .font = {"Arial", 13, Bold, Silver}, .name = "Keypad 8", .key = "8", .click = &TForm1::calc8Click) \
    X(QPushButton,      calc9,             ScrewPanel1, 544,  40,  17,  17, "9", .font = {"Arial", 13, Bold, Silver}, .name = "Keypad 9", .key = "9", .click = &TForm1::calc9Click) \
    X(QPushButton,      calc_GO,           ScrewPanel1, 544,  64,  33,  17, "Go", .font = {"Arial", 13, Bold, Silver}, .name = "Keypad Go: tune to the typed receiver frequency", .key = "Enter", .click = &TForm1::calc_GOClick) \
    X(QPushButton,      cnt_cal,           ScrewPanel1, 600,  32,  33,  25, "CAL", .font = {"Small Fonts", 9, Bold, Silver}, .name = "Show or hide the chip options", .click = &TForm1::cnt_calClick) \
    /* option-bit row: the sixteen SAA1057 option bits, then their labels */ \
    X(BoxOnlyCheckBox,  KBcontrol,         Content,     190, 352,  17,  25, "KBcontrol", .name = "SAA1057 bit KB") \
    X(BoxOnlyCheckBox,  FM,                Content,     214, 352,  17,  25, "FM", .name = "SAA1057 bit FM") \
    X(BoxOnlyCheckBox,  REF,               Content,     238, 352,  17,  25, "REF", .name = "SAA1057 bit REF") \
    X(BoxOnlyCheckBox,  CP3,               Content,     262, 352,  17,  25, "CP3", .name = "SAA1057 bit CP3") \
    X(BoxOnlyCheckBox,  CP2,               Content,     286, 352,  17,  25, "CP2", .name = "SAA1057 bit CP2") \
    X(BoxOnlyCheckBox,  CP1,               Content,     310, 352,  17,  25, "CP1", .name = "SAA1057 bit CP1") \
    X(BoxOnlyCheckBox,  CP0,               Content,     334, 352,  17,  25, "CP0", .name = "SAA1057 bit CP0") \
    X(BoxOnlyCheckBox,  SB2,               Content,     358, 352,  17,  25, "SB2", .background = Aqua, .checked = true, .name = "SAA1057 bit SB2") \
    X(BoxOnlyCheckBox,  SLA,               Content,     382, 352,  17,  25, "SLA", .background = Aqua, .checked = true, .name = "SAA1057 bit SLA") \
    X(BoxOnlyCheckBox,  PDM0,              Content,     406, 352,  17,  25, "PDM0", .name = "SAA1057 bit PDM0") \
    X(BoxOnlyCheckBox,  PDM1,              Content,     430, 352,  17,  25, "PDM1", .name = "SAA1057 bit PDM1") \
    X(BoxOnlyCheckBox,  BRM,               Content,     454, 352,  17,  25, "BRM", .background = Aqua, .checked = true, .name = "SAA1057 bit BRM") \
    X(BoxOnlyCheckBox,  T3,                Content,     478, 352,  17,  25, "T3", .name = "SAA1057 bit T3") \
    X(BoxOnlyCheckBox,  T2,                Content,     502, 352,  17,  25, "T2", .name = "SAA1057 bit T2") \
    X(BoxOnlyCheckBox,  T1,                Content,     526, 352,  17,  25, "T1", .name = "SAA1057 bit T1") \
    X(BoxOnlyCheckBox,  T0,                Content,     550, 352,  17,  25, "T0", .name = "SAA1057 bit T0") \
    X(QLabel,           Label2,            Content,     190, 376,   0,   0, "KB") \
    X(QLabel,           Label3,            Content,     214, 376,   0,   0, "FM") \
    X(QLabel,           Label4,            Content,     238, 376,   0,   0, "REF") \
    X(QLabel,           Label5,            Content,     262, 376,   0,   0, "CP3") \
    X(QLabel,           Label6,            Content,     286, 376,   0,   0, "CP2") \
    X(QLabel,           Label7,            Content,     310, 376,   0,   0, "CP1") \
    X(QLabel,           Label8,            Content,     334, 376,   0,   0, "CP0") \
    X(QLabel,           Label10,           Content,     358, 376,   0,   0, "SB2", .background = Aqua) \
    X(QLabel,           Label13,           Content,     382, 376,   0,   0, "SLA", .background = Aqua) \
    X(QLabel,           Label14,           Content,     406, 376,  36,   0, "PDM0/1") \
    X(QLabel,           Label15,           Content,     454, 376,   0,   0, "BRM", .background = Aqua) \
    X(QLabel,           Label16,           Content,     478, 376,   0,   0, "T3") \
    X(QLabel,           Label17,           Content,     502, 376,   0,   0, "T2") \
    X(QLabel,           Label18,           Content,     526, 376,   0,   0, "T1") \
    X(QLabel,           Label19,           Content,     550, 376,   0,   0, "T0") \
    /* option-bit row: interface indicators and chip selector */ \
    X(QCheckBox,        CheckBox2,         Content,      80, 352,   0,   0, "RS232", .checked = true, .disabled = true) \
    X(QCheckBox,        CheckBox3,         Content,      80, 369,   0,   0, "USB", .disabled = true) \
    X(QCheckBox,        SAA1057,           Content,     600, 352,   0,   0, "SAA1057") \
    X(QCheckBox,        LM7001,            Content,     600, 368,  64,   0, "LM7001") \
    X(QScrollBar,       ScrollBar10,       Content,     664, 368,  25,   9, nullptr, .range = {1, 2}, .start = 1, .name = "Chip: SAA1057 or LM7001", .change = &TForm1::ScrollBar10Change) \
    /* SAA1057 detail area */ \
    X(QLabel,           Label33,           Content,     384, 431,   0,   0, "SAA1057_Control", .font = {"Arial", 13, Regular, Olive}, .background = Fuchsia) \
    X(QLabel,           Label40,           Content,     142, 432,   0,   0, "digital phasedetector") \
    X(QLabel,           Label37,           Content,      62, 496,   0,   0, "current_factor") \
    X(QLabel,           Label38,           Content,     182, 544,   0,   0, "Tuning Steps") \
    X(QLabel,           Label39,           Content,     326, 512,   0,   0, "test signal") \
    X(QLabel,           Label44,           Content,     566, 456,   0,   0, "Single_Commands") \
    X(SelectorBar,      ScrollBar8,        Content,     142, 520,  33,   9, nullptr, .range = {1, 4}, .start = 2, .name = "Phase detector selector") \
    X(SelectorBar,      ScrollBar4,        Content,      62, 600,  33,   9, nullptr, .range = {1, 5}, .start = 1, .name = "Charge pump current selector") \
    X(SelectorBar,      ScrollBar5,        Content,     174, 600,  33,   9, nullptr, .range = {1, 2}, .start = 1, .name = "Tuning step selector") \
    X(SelectorBar,      ScrollBar7,        Content,     278, 648,  33,   9, nullptr, .range = {1, 4}, .start = 1, .name = "Test signal selector") \
    X(SelectorBar,      ScrollBar6,        Content,     414, 616,  33,   9, nullptr, .range = {1, 2}, .start = 1, .name = "Frequency range selector") \
    X(QCheckBox,        Phase_0_0,         Content,     150, 448,  99,   0, "auto on/off (0/0)") \
    X(QCheckBox,        Phase_0_1,         Content,     150, 464,  99,   0, "auto on/off [0/1]") \
    X(QCheckBox,        Phase_1_0,         Content,     150, 480,  99,   0, "on {forced} [1/0") \
    X(QCheckBox,        Phase_1_1,         Content,     150, 496,  99,   0, "on {forced} [1/1]") \
    X(QCheckBox,        Strom0023,         Content,      70, 512,  65,   0, "0,023 mA") \
    X(QCheckBox,        Strom007,          Content,      70, 528,  65,   0, "0,07   mA") \
    X(QCheckBox,        Strom023,          Content,      70, 544,  65,   0, "0,23   mA") \
    X(QCheckBox,        Strom07,           Content,      70, 560,  65,   0, "0,7     mA") \
    X(QCheckBox,        Strom23,           Content,      70, 576,  65,   0, "2,3     mA") \
    X(QCheckBox,        STEP_1_KHZ,        Content,     182, 560,  70,   0, "1      KHz") \
    X(QCheckBox,        STEP_1_25_KHZ,     Content,     182, 576,  70,   0, "1,25 KHz") \
    X(QCheckBox,        OUT_no_Test,       Content,     286, 576,   0,   0, "no testsignal") \
    X(QCheckBox,        OUT_Ref_32_or_40,  Content,     286, 592,   0,   0, "Output 32/40 KHz") \
    X(QCheckBox,        OUT_15Bit_DIV,     Content,     286, 608,   0,   0, "Output prog 15bit") \
    X(QCheckBox,        OUT_Lock_1,        Content,     286, 624,   0,   0, "Output Lock:1") \
    X(QCheckBox,        AMcheck,           Content,     422, 576,   0,   0, "AM (0.5 - 32 MHz)") \
    X(QCheckBox,        FMcheck,           Content,     422, 592,   0,   0, "FM ( 70 - 120 MHz )") \
    X(QLabel,           Image1,            Content,     254, 448, 235, 112, nullptr, .picture = saaSchematic) \
    /* single-command group */ \
    X(LEDButton,        DATA1,             Content,     586, 482,  41,  25, "DATA1", .lamp = Qt::red, .name = "DATA line by hand", .click = &TForm1::LEDButton2Click) \
    X(LEDButton,        CLB1,              Content,     586, 514,  41,  25, "CLB1", .lamp = Qt::yellow, .name = "CLB line by hand", .click = &TForm1::LEDButton3Click) \
    X(LEDButton,        DLEN1,             Content,     586, 546,  41,  25, "DLEN1", .lamp = Qt::green, .name = "DLEN line by hand", .click = &TForm1::LEDButton4Click) \
    X(SmallRadioButton, RadioButton1,      Content,     632, 481,  41,   9, "C1", .name = "Clock rate 1") \
    X(SmallRadioButton, RadioButton2,      Content,     632, 489,  41,   9, "c2", .name = "Clock rate 2") \
    X(SmallRadioButton, RadioButton3,      Content,     632, 497,  41,   9, "c3", .name = "Clock rate 3") \
    X(QPushButton,      Integer_to_Binaer, Content,     542, 482,  41,  18, "To_BIN", .hidden = true, .click = &TForm1::Integer_to_BinaerClick) \
    X(QPushButton,      Button2,           Content,     542, 514,  41,  18, "Send_BIN", .hidden = true, .click = &TForm1::Button2Click) \
    /* picture and directory panel (ScrewPanel8) */ \
    X(QLabel,           Image3,            ScrewPanel8, 160,   0, 345, 249, nullptr, .picture = receiverFront) \
    X(QListWidget,      ListBox1,          ScrewPanel8, 528,  16, 121,  81, nullptr, .name = "Directory listing") \
    X(QPushButton,      Button78,          ScrewPanel8, 552, 104,  73,  17, "Directory c:\\", .font = {"Small Fonts", 9, Bold, Olive}, .name = "List the root folder", .click = &TForm1::Button78Click) \
    /* LM7001 panel (ScrewPanel9) */ \
    X(QLabel,           LM7001_Control,    ScrewPanel9, 304,   8,   0,   0, "LM7001_Control", .font = {"Arial", 13, Regular, Olive}, .background = Aqua) \
    X(BoxOnlyCheckBox,  LMT0,              ScrewPanel9,  32,   8,  17,   9, "", .name = "LM7001 bit T0") \
    X(BoxOnlyCheckBox,  LMT1,              ScrewPanel9,  56,   8,  17,   9, "CheckBox4", .name = "LM7001 bit T1") \
    X(BoxOnlyCheckBox,  LMB0,              ScrewPanel9,  80,   8,  17,   9, "CheckBox4", .name = "LM7001 bit B0") \
    X(BoxOnlyCheckBox,  LMB1,              ScrewPanel9, 104,   8,  17,   9, "CheckBox4", .name = "LM7001 bit B1") \
    X(BoxOnlyCheckBox,  LMB2,              ScrewPanel9, 128,   8,  17,   9, "CheckBox4", .name = "LM7001 bit B2") \
    X(BoxOnlyCheckBox,  LMTB,              ScrewPanel9, 152,   8,  17,   9, "CheckBox4", .name = "LM7001 bit TB") \
    X(BoxOnlyCheckBox,  LMR0,              ScrewPanel9, 176,   8,  17,   9, "CheckBox4", .name = "LM7001 bit R0") \
    X(BoxOnlyCheckBox,  LMR1,              ScrewPanel9, 200,   8,  17,   9, "CheckBox4", .name = "LM7001 bit R1") \
    X(BoxOnlyCheckBox,  LMR2,              ScrewPanel9, 224,   8,  17,   9, "CheckBox4", .name = "LM7001 bit R2") \
    X(BoxOnlyCheckBox,  LMS,               ScrewPanel9, 248,   8,  17,   9, "CheckBox4", .name = "LM7001 bit S") \
    X(QLabel,           Label22,           ScrewPanel9,  32,  24,   0,   0, "T0") \
    X(QLabel,           Label23,           ScrewPanel9,  56,  24,   0,   0, "T1") \
    X(QLabel,           Label24,           ScrewPanel9,  80,  24,   0,   0, "B0") \
    X(QLabel,           Label25,           ScrewPanel9, 104,  24,   0,   0, "B1") \
    X(QLabel,           Label26,           ScrewPanel9, 128,  24,   0,   0, "B2") \
    X(QLabel,           Label27,           ScrewPanel9, 152,  24,   0,   0, "TB") \
    X(QLabel,           Label28,           ScrewPanel9, 176,  24,   0,   0, "R0") \
    X(QLabel,           Label29,           ScrewPanel9, 200,  24,   0,   0, "R1") \
    X(QLabel,           Label30,           ScrewPanel9, 224,  24,   0,   0, "R2") \
    X(QLabel,           Label31,           ScrewPanel9, 248,  24,   0,   0, "S") \
    X(QCheckBox,        LM100KHz,          ScrewPanel9,  32,  64,   0,   0, "100 KHz") \
    X(QCheckBox,        LM50KHz,           ScrewPanel9,  32,  80,   0,   0, "50 KHz") \
    X(QCheckBox,        LM25KHz,           ScrewPanel9,  32,  96,   0,   0, "25 KHz") \
    X(QCheckBox,        LM5KHz,            ScrewPanel9,  32, 112,   0,   0, "5 KHz") \
    X(QCheckBox,        LM10KHz,           ScrewPanel9,  32, 128,   0,   0, "10 KHz") \
    X(QCheckBox,        LM9KHz,            ScrewPanel9,  32, 144,   0,   0, "9 KHz") \
    X(QCheckBox,        LM1KHz,            ScrewPanel9,  32, 160,   0,   0, "1 KHz") \
    X(QCheckBox,        LM5KHz_2,          ScrewPanel9,  32, 176,   0,   0, "5 KHz") \
    X(SelectorBar,      ScrollBar2,        ScrewPanel9,  24, 208,  33,   9, nullptr, .range = {1, 8}, .start = 1, .name = "LM7001 reference selector") \
    X(SelectorBar,      ScrollBar3,        ScrewPanel9, 312, 128,  33,   9, nullptr, .range = {1, 13}, .start = 1, .name = "LM7001 band output selector") \
    X(SelectorBar,      ScrollBar9,        ScrewPanel9, 312, 168,  33,   9, nullptr, .range = {1, 2}, .start = 1, .name = "LM7001 AM/FM selector") \
    X(QLabel,           Label34,           ScrewPanel9, 112,  80,   0,   0, "VCO") \
    X(QLabel,           Label35,           ScrewPanel9, 112, 120,   0,   0, "CTL") \
    X(QLabel,           Label32,           ScrewPanel9, 360, 168,   0,   0, "AM/FM") \
    X(QLabel,           Image2,            ScrewPanel9, 384,  40, 161, 113, nullptr, .picture = lmChip) \
    X(QLineEdit,        Edit11,            ScrewPanel9, 144,  80,  81,  22, "Edit11", .name = "LM7001 VCO value") \
    X(QLineEdit,        Edit10,            ScrewPanel9, 144, 120,  81,  22, "Edit10", .name = "LM7001 control word") \
    X(QLineEdit,        Edit16,            ScrewPanel9, 336, 200, 225,  22, "Edit16", .name = "LM7001 bits") \
    X(QCheckBox,        LMBD1,             ScrewPanel9, 256,  64,  56,   0, "BD1") \
    X(QCheckBox,        LMBD2,             ScrewPanel9, 256,  80,  56,   0, "BD2") \
    X(QCheckBox,        LMBD3,             ScrewPanel9, 256,  96,  56,   0, "BD3") \
    X(QCheckBox,        LMBD4,             ScrewPanel9, 256, 112,  56,   0, "BD4") \
    X(QCheckBox,        LMBD5,             ScrewPanel9, 256, 128,  56,   0, "BD5") \
    X(QCheckBox,        LMBD6,             ScrewPanel9, 256, 144,  56,   0, "BD6") \
    X(QCheckBox,        LMBD7,             ScrewPanel9, 256, 160,  56,   0, "BD7") \
    X(QCheckBox,        LMBD8,             ScrewPanel9, 256, 176,  56,   0, "BD8") \
    X(QCheckBox,        LMBD9,             ScrewPanel9, 256, 192,  56,   0, "BD9") \
    X(QCheckBox,        LMBD10,            ScrewPanel9, 256, 208,  56,   0, "BD10") \
    X(QCheckBox,        LMBD11,            ScrewPanel9, 312,  64,   0,   0, "BD11") \
    X(QCheckBox,        LMBD12,            ScrewPanel9, 312,  80,   0,   0, "BD12") \
    X(QCheckBox,        LMBD13,            ScrewPanel9, 312,  96,   0,   0, "BD13") \
    X(QPushButton,      Button79,          ScrewPanel9, 120, 192,  49,  17, "M3 start", .name = "Send the LM7001 frame", .click = &TForm1::Button79Click) \
    X(QPushButton,      Button77,          ScrewPanel9, 360, 224, 177,  25, "show_binary", .name = "Show the LM7001 bits", .click = &TForm1::Button77Click) \
    /* hidden fields; their size is the classic edit field's */ \
    X(QLineEdit,        Edit1,             Content,      70, 472, 121,  21, "Edit1", .hidden = true) \
    X(QLineEdit,        Ausgabe_Fenster,   Content,      70, 440, 121,  21, "Ausgabe_Fenster", .hidden = true) \
    X(QLineEdit,        Edit5,             Content,     534, 603, 121,  21, "Edit5", .hidden = true) \
    X(QLineEdit,        Edit6,             Content,     574, 603, 121,  21, "Edit6", .hidden = true) \
    X(QLineEdit,        Edit7,             Content,     614, 603, 121,  21, "Edit7", .hidden = true) \
    X(QLineEdit,        Edit8,             Content,     654, 603, 121,  21, "Edit8", .hidden = true) \
    X(QLineEdit,        Edit12,            ScrewPanel6,  32,   0, 121,  21, "Edit12", .hidden = true) \
    X(QLineEdit,        Edit13,            ScrewPanel6, 112,   0, 121,  21, "Edit13", .hidden = true) \
    X(QLineEdit,        Edit14,            ScrewPanel6, 184,   0, 121,  21, "Edit14", .hidden = true) \
    X(QLineEdit,        Edit15,            ScrewPanel6, 256,   0, 121,  21, "Edit15", .hidden = true) \
    /* print button (ScrewPanel5) */ \
    X(ColorButton,      SRColorButton1,    ScrewPanel5,  16,  88,  17,  25, "P", .font = {"Arial Black", 12, BoldItalic, Olive}, .face = SkyBlue, .hint = "Print your frequency listing !", .name = "Print the frequency listing", .click = &TForm1::SRColorButton1Click)

// clang-format on
