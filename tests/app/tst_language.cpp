// SPDX-License-Identifier: GPL-3.0-or-later

// The window in German as designed and in English: the captions, a band
// name, a help box and the menus read in the language chosen, and switch
// back; the listing, which is stored as a file, keeps its text in both; the
// choice is remembered and --lang makes it too.
#include "app/Form1.h"
#include "app/Language.h"
#include "app/RememberedWindow.h"
#include "app/Startup.h"
#include "app/widgets/LEDDisplay.h"
#include "app/widgets/LiteralHints.h"
#include "stations/RememberedState.h"
#include "support/ErrorSinkGuard.h"
#include "support/ModalAnswerer.h"
#include "support/TestFiles.h"
#include "support/WindowFixture.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <optional>

namespace {

// Runs one tuner window through the two interface languages and compares what it shows with fixed
// texts. The language is process-wide state, so each test starts from German and goes back to it,
// with a new window and error recorder around each data row. Most tests switch the language on the
// open window, tick its refresh by hand and read the widgets again. The last one closes that
// window and starts the whole program with command-line options and a state file of its own.
QString languageName(UiLanguage l) {
    return l == UiLanguage::English ? QStringLiteral("English") : QStringLiteral("German");
}

} // namespace

// WindowFixture supplies m_form, openWindow() and closeWindow(). m_form points to another window
// after a close and reopen, so widget pointers must not be kept across that.
class TestLanguage : public QObject, private WindowFixture {
    Q_OBJECT

    std::optional<ErrorRecorder> m_errors;

    // The texts the test reads, in one list so that a row names them all.
    QStringList shown() {
        // The first ticks put the band and range captions up (receiver 500 kHz).
        m_form->Timer1Timer();
        m_form->Timer1Timer();
        // The answerer has to exist before the click, as the help box is modal and would otherwise
        // hold up the test.
        ModalAnswerer boxes;
        m_form->Inhalt1Click();
        const QStringList help = boxes.texts();
        // The order here is the order of the QStringLists in textsInEachLanguage_data(), so a text
        // added here needs a place in both rows. value(0) gives an empty string if no box came up,
        // which makes the comparison fail instead of reading past the list.
        return {m_form->Label9->text(),
                m_form->Label42->text(),
                m_form->Button49->text(),
                m_form->Hilfe1->title(),
                m_form->Inhalt1->text(),
                m_form->Button44->toolTip(),
                help.value(0),
                m_form->Button9->accessibleName(),
                LiteralHints::shownText(m_form->Button13)};
    }

  private slots:
    // The recorder comes first so that errors raised while the window opens are caught, and the
    // language is set before the window is built.
    void init() {
        m_errors.emplace();
        QVERIFY(SetUiLanguage(UiLanguage::German));
        QVERIFY(openWindow({.scratchHome = true}));
    }
    // The language outlives the window, so a test that ends in English would otherwise pass it on
    // to the next one.
    void cleanup() {
        QVERIFY(SetUiLanguage(UiLanguage::German));
        closeWindow();
        m_errors.reset();
    }

    // Qt Test pairs each "_data" slot with its test by name and runs init() and cleanup() around
    // every row, not just once per test.
    void textsInEachLanguage_data();
    void textsInEachLanguage();
    void switchingBackGivesTheDesign();
    void bandNamesFollowTheLanguage_data();
    void bandNamesFollowTheLanguage();
    void listingKeepsItsTextInEnglish();
    void theMenuChoosesAndIsRemembered();
    void langOptionReads_data();
    void langOptionReads();
    void langOptionStartsTheWindow_data();
    void langOptionStartsTheWindow();
};

void TestLanguage::textsInEachLanguage_data() {
    QTest::addColumn<UiLanguage>("language");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("German as designed")
        << UiLanguage::German
        << QStringList{
               "AM - Mittelwelle",
               "Frequenz in KHz",
               "MemoWindow Clear",
               "&Hilfe",
               "&contents",
               "Attention - Vorsicht - In the MemoWindow must be a trusted content before storing "
               "it_ es muss vor dem Speichern unbedingt eine gültige List im Fenster sein !!!",
               "Installieren Sie die *.exe in ein Verzeichnis Ihrer Wahl. Die variablen "
               "Senderlisten sind über Read and Write erreichbar, bzw. verwaltbar. Besthende "
               "Listen sind über Ihren Systemdrucker ausdruckbar",
               "Tune up 1 kHz",
               "Typical distance of broadcasters in current band\nKey: Page Up, mouse wheel"};
    QTest::newRow("English")
        << UiLanguage::English
        << QStringList{"AM - Medium wave",
                       "Frequency in kHz",
                       "Clear listing",
                       "&Help",
                       "&Contents",
                       "Attention: the listing must hold a list you trust before it is stored!",
                       "Install the program in a folder of your choice. The station lists are "
                       "read and written with the list buttons, and an existing list can be "
                       "printed on your system printer.",
                       "Tune up 1 kHz",
                       "Typical distance of broadcasters in the current band\nKey: Page Up, "
                       "mouse wheel"};
}

void TestLanguage::textsInEachLanguage() {
    QFETCH(UiLanguage, language);
    QFETCH(QStringList, texts);
    // The first reading covers a window built in German and then switched; the one after the
    // reopening covers captions set while the window is built.
    QVERIFY(SetUiLanguage(language));
    QCOMPARE(CurrentUiLanguage(), language);
    QCOMPARE(shown(), texts);
    // A window opened in that language reads the same.
    closeWindow();
    QVERIFY(openWindow({.scratchHome = true}));
    QCOMPARE(shown(), texts);
}

void TestLanguage::switchingBackGivesTheDesign() {
    const QStringList german = shown();
    QVERIFY(SetUiLanguage(UiLanguage::English));
    // One differing text is enough here. Not all of them differ: Button9's accessible name is
    // "Tune up 1 kHz" in both languages.
    QVERIFY(shown() != german);
    QVERIFY(SetUiLanguage(UiLanguage::German));
    QCOMPARE(shown(), german);
    // A caption the program rewrote is data, not a design text: it stays.
    m_form->Button13->setText(QStringLiteral("+5"));
    QVERIFY(SetUiLanguage(UiLanguage::English));
    QCOMPARE(m_form->Button13->text(), QStringLiteral("+5"));
}

void TestLanguage::bandNamesFollowTheLanguage_data() {
    QTest::addColumn<int>("receiverKHz");
    QTest::addColumn<QString>("german");
    QTest::addColumn<QString>("english");
    // The limits are receiver frequencies, and a shared limit belongs to the range that starts
    // there: 2495 is already "between" and 3200 already the 90 m band. 22000 lies above the 21850
    // in its caption and still reads as the 13 m band.
    QTest::newRow("120 m") << 2300 << "120-m-Band 2300-2495 KHz"
                           << "120 m band 2300-2495 kHz";
    QTest::newRow("between") << 2495 << "Zwischenbereich 2495-3200 Khz"
                             << "Between bands 2495-3200 kHz";
    QTest::newRow("tropical") << 3200 << "90-m-Tropenband 3200-3400 Khz"
                              << "90 m tropical band 3200-3400 kHz";
    QTest::newRow("13 m") << 22000 << "13-m-Band 21450-21850"
                          << "13 m band 21450-21850";
}

void TestLanguage::bandNamesFollowTheLanguage() {
    QFETCH(int, receiverKHz);
    QFETCH(QString, german);
    QFETCH(QString, english);
    // The slider holds the oscillator frequency, which is the receiver's plus the 455 kHz
    // intermediate frequency: 2300 becomes 2755.
    m_form->ScrollBar1->setValue(receiverKHz + 455);
    m_form->Timer1Timer();
    m_form->Timer1Timer();
    QCOMPARE(m_form->Label9->text(), german);
    QVERIFY(SetUiLanguage(UiLanguage::English));
    // The caption is written by the refresh, so it is read after a tick. One is enough here, as
    // the slider has not moved.
    m_form->Timer1Timer();
    QCOMPARE(m_form->Label9->text(), english);
    QVERIFY(m_form->LEDDisplay1->accessibleDescription().endsWith(english));
    QVERIFY(SetUiLanguage(UiLanguage::German));
    m_form->Timer1Timer();
    QCOMPARE(m_form->Label9->text(), german);
}

void TestLanguage::listingKeepsItsTextInEnglish() {
    QVERIFY(SetUiLanguage(UiLanguage::English));
    // The home folder is the scratch one from init(), so no real station list is overwritten.
    writeFile(QDir::home().filePath(QStringLiteral("radiosta.txt")),
              "Station A,702\r\nStation B,711\r\n");
    // With the box checked the button loads the fixed file, so no file dialog opens that would
    // need an answer.
    m_form->CheckBox1->setChecked(true);
    m_form->Button50Click();
    QCOMPARE(m_errors->texts(), QStringList());
    // The expected text is matched letter for letter, spelling included.
    QCOMPARE(m_form->Listing1->toPlainText(), QStringLiteral("2 Lines succesful loaded"));
    QCOMPARE(m_form->Edit9->text(), QStringLiteral("c:\\radiosta.txt"));
}

void TestLanguage::theMenuChoosesAndIsRemembered() {
    QVERIFY(m_form->LanguageGerman->isChecked());
    m_form->LanguageEnglish->trigger();
    QCOMPARE(CurrentUiLanguage(), UiLanguage::English);
    QVERIFY(m_form->LanguageEnglish->isChecked());
    QCOMPARE(m_form->Hilfe1->title(), QStringLiteral("&Help"));
    // RememberedState takes on the window's choice when it is captured, so each check of it needs
    // a capture after the menu action.
    CaptureWindowState(*m_form);
    QCOMPARE(RememberedState.language, int(UiLanguage::English));
    m_form->LanguageGerman->trigger();
    QCOMPARE(m_form->Hilfe1->title(), QStringLiteral("&Hilfe"));
    CaptureWindowState(*m_form);
    QCOMPARE(RememberedState.language, int(UiLanguage::German));
    QCOMPARE(m_errors->texts(), QStringList());
}

void TestLanguage::langOptionReads_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<std::optional<UiLanguage>>("language");
    QTest::newRow("de") << "de" << std::optional(UiLanguage::German);
    QTest::newRow("en") << "en" << std::optional(UiLanguage::English);
    // Codes match exactly, so "EN" is refused just like an unknown language or an empty one.
    QTest::newRow("upper case") << "EN" << std::optional<UiLanguage>();
    QTest::newRow("fr") << "fr" << std::optional<UiLanguage>();
    QTest::newRow("empty") << "" << std::optional<UiLanguage>();
}

void TestLanguage::langOptionReads() {
    QFETCH(QString, code);
    QFETCH(std::optional<UiLanguage>, language);
    const std::optional<UiLanguage> read = ParseUiLanguage(code);
    // This comparison ends the test on a mismatch, so language holds a value wherever read does
    // and can be dereferenced below.
    QCOMPARE(read.has_value(), language.has_value());
    if (read) {
        // Compared as names so that a failure prints the language.
        QCOMPARE(languageName(*read), languageName(*language));
    }
}

void TestLanguage::langOptionStartsTheWindow_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("remembered"); // the language remembered before the start
    QTest::addColumn<QString>("help");   // the help menu's title; empty: no window
    QTest::addColumn<int>("exitStatus");
    QTest::newRow("--lang en") << QStringList{"--lang", "en"} << 0 << "&Help" << 0;
    // The option wins over the remembered language: 1 stands for English, yet the window opens in
    // German.
    QTest::newRow("--lang=de over English remembered")
        << QStringList{"--lang=de"} << 1 << "&Hilfe" << 0;
    QTest::newRow("remembered English") << QStringList{} << 1 << "&Help" << 0;
    QTest::newRow("--lang fr") << QStringList{"--lang", "fr"} << 0 << "" << 2;
    QTest::newRow("--lang without a value")
        << QStringList{"--lang"} << 0 << "" << 2; // a usage error
}

void TestLanguage::langOptionStartsTheWindow() {
    QFETCH(QStringList, options);
    QFETCH(int, remembered);
    QFETCH(QString, help);
    QFETCH(int, exitStatus);
    closeWindow(); // the program makes its own
    QTemporaryDir config;
    QVERIFY(config.isValid());
    const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    // The state saved below and the program started after it both use this temporary folder, which
    // keeps the user's own settings out of the test.
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    TRememberedState state;
    state.language = remembered;
    QCOMPARE(SaveRememberedState(state), QString());

    BusFixture bus;
    // -1 is no expected status, so a start that leaves it unset fails the comparison.
    int status = -1;
    std::unique_ptr<Program> program = StartProgram(
        QStringList{QStringLiteral("plltuner"), QStringLiteral("--simulate")} + options, &status);
    QCOMPARE(status, exitStatus);
    QCOMPARE(program != nullptr, !help.isEmpty());
    if (program) {
        QCOMPARE(program->form->Hilfe1->title(), help);
        QCOMPARE(program->form->LanguageEnglish->isChecked(), help == QLatin1String("&Help"));
        CaptureWindowState(*program->form);
        // A language given by --lang is captured like one chosen in the menu: after "--lang=de"
        // the remembered 1 has become 0.
        QCOMPARE(RememberedState.language, help == QLatin1String("&Help") ? 1 : 0);
    }
    // The program saves its state as it ends, so it must go while the variable still names the
    // temporary folder.
    program.reset();
    qputenv("XDG_CONFIG_HOME", savedConfig);
}

// The class is declared in a .cpp file, so its moc output has to be included after it.
QTEST_MAIN(TestLanguage)
#include "tst_language.moc"
