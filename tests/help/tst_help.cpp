// SPDX-License-Identifier: GPL-3.0-or-later

// The help ("&contents") and about ("In&fo...") sequences as the user reads
// them: every box in order, its caption, text and single OK button, and the
// sequence going on however a box is closed.

#include "app/Application.h"
#include "app/Form1.h"
#include "plltuner_config.h"
#include "support/BusFixture.h"
#include "support/ModalAnswerer.h"

#include <QAbstractButton>
#include <QAction>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QtTest>

namespace {

const QString kTitle = QStringLiteral("PLL Tuner");
const QString kEmail = QStringLiteral(PLLTUNER_SUPPORT_EMAIL);
const QString kNews = QStringLiteral(PLLTUNER_NEWS_URL);
const QString kUpdates = QStringLiteral(PLLTUNER_UPDATE_URL);

// What a box looked like the moment it appeared.
struct BoxLook {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QList<QMessageBox::StandardButton> buttons;
    bool appModal = false;
    QPoint offCentre{10000, 10000}; // until the box closes
};

// Each box as it appears, and where it stands against the window that
// opened it.
class BoxWatcher : public QObject {
  public:
    explicit BoxWatcher(QWidget *window) : m_window(window) { qApp->installEventFilter(this); }
    ~BoxWatcher() override { qApp->removeEventFilter(this); }
    QList<BoxLook> looks;

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        auto *box = qobject_cast<QMessageBox *>(watched);
        if (box != nullptr && event->type() == QEvent::Show) {
            BoxLook look;
            look.icon = box->icon();
            for (QAbstractButton *b : box->buttons()) {
                look.buttons << box->standardButton(b);
            }
            look.appModal = box->isModal() && box->windowModality() == Qt::ApplicationModal;
            looks << look;
        }
        // Its place is settled only after the Show event: read it on closing.
        if (box != nullptr && event->type() == QEvent::Hide && !looks.isEmpty()) {
            looks.last().offCentre =
                box->frameGeometry().center() - m_window->frameGeometry().center();
        }
        return false;
    }

  private:
    QWidget *m_window;
};

} // namespace

class TestHelp : public QObject {
    Q_OBJECT

  private slots:
    void contentsShowsFourteenBoxes_data();
    void contentsShowsFourteenBoxes();
    void contentsWrittenBoxesSayWhatTheyShould();
    void infoShowsThreeBoxes_data();
    void infoShowsThreeBoxes();
    void everyBoxIsPlainWithOneOkCentred_data();
    void everyBoxIsPlainWithOneOkCentred();
    void menuEntriesRunTheSequences();
};

void TestHelp::contentsShowsFourteenBoxes_data() {
    QTest::addColumn<ModalAnswerer::Answer>("answer");
    QTest::newRow("OK on every box") << ModalAnswerer::Answer::Accept;
    QTest::newRow("Escape on every box") << ModalAnswerer::Answer::Escape;
    QTest::newRow("closed on every box") << ModalAnswerer::Answer::Reject;
}

void TestHelp::contentsShowsFourteenBoxes() {
    QFETCH(ModalAnswerer::Answer, answer);
    BusFixture bus;
    TForm1 form(bus.bus);
    form.Timer1->stop();
    ModalAnswerer boxes(answer);
    form.Inhalt1Click();

    const QStringList texts = boxes.texts();
    QCOMPARE(texts.size(), 14);
    QCOMPARE(boxes.titles(), QStringList(14, kTitle));

    // The old texts as they stand, typos and double blanks included.
    const QMap<int, QString> fixed{
        {1,
         QStringLiteral(
             "Installieren Sie die *.exe in ein Verzeichnis Ihrer Wahl. Die variablen Senderlisten "
             "sind über Read and Write erreichbar, bzw. verwaltbar. Besthende Listen sind über "
             "Ihren "
             "Systemdrucker ausdruckbar")},
        {2,
         QStringLiteral(
             " Kopieren Sie diese Senderliste radiosta.txt in das Wurzelverzeichnis c:\\ . Danach "
             "starten Sie das  Programm einfach mit Doppelklick vom Programm-Manager aus. Dann "
             "wird "
             "durch LoadAndStore der Listeninhalt gelesen. Mit ´Program Channels´ Kanäle belegen")},
        {4,
         QStringLiteral(
             "Die Gestaltung der PLL erfolgt durch Sie. Die Belegung der seriellen Schnittstelle "
             "ist "
             "wie folgt: TxD=Data,RTS=DLEN,DTR=CLB entsprechend dem SAA1057/LM7001 Datenblatt. Die "
             "Clockrate lässt sich im unteren rechten Steuerfeld anpassen")},
        {5,
         QStringLiteral(
             "Die Auslegung des Empfängers mit den entspr. Kreisbemessungen für den VCO und einem "
             "entpr. Varaktor müssen Sie ebenfalls selbst vornehmen. Entnehmen Sie dies bitte "
             "einschlägiger Literatur. Fragen bitte an ") +
             kEmail},
        {11,
         QStringLiteral(
             "copy the program in any folder of your computer you want. copy the radiosta.txt file "
             "into the rootfolder c:\\ . Read carefully the readme.txt with all FAQ or direct your "
             "possible questions for parts and problems at ") +
             kEmail},
        {12, QStringLiteral("The construction of the PLL is your own part. But I can backing you "
                            "with useful hints "
                            "for it. You can buy a basic-Kit with ICs and all circuit parts you "
                            "need for a SAA1057 "
                            "and LM7001 PLL circuit. Look for hints and news at ") +
                 kNews},
        {13,
         QStringLiteral(
             "The construction of a digital controlled VCO is not a beginners work. Go carefully "
             "step "
             "by step and construct each modul for itself till it is running. Begin with the "
             "receiver. Construct it with tuning the VFO by varactor to a VCO manually. Then test "
             "PLL")},
        {14, QString()},
    };
    for (auto it = fixed.cbegin(); it != fixed.cend(); ++it) {
        QCOMPARE(texts.at(it.key() - 1), it.value());
    }
    // The boxes written anew are there, each with a text of its own.
    for (int box : {3, 6, 7, 8, 9, 10}) {
        QVERIFY2(texts.at(box - 1).size() > 20, qPrintable(QString::number(box)));
        QCOMPARE(texts.count(texts.at(box - 1)), 1);
    }
}

void TestHelp::contentsWrittenBoxesSayWhatTheyShould() {
    BusFixture bus;
    TForm1 form(bus.bus);
    form.Timer1->stop();
    ModalAnswerer boxes;
    form.Inhalt1Click();
    const QStringList texts = boxes.texts();
    QCOMPARE(texts.size(), 14);

    // Box 3: own lists under other names, and the range display is rough.
    for (const char *word : {"Senderlisten", "SW1", "SW2", "80m", "40m", "Frequenzbereich"}) {
        QVERIFY2(texts.at(2).contains(QLatin1String(word)), word);
    }
    // Boxes 6 to 8, the terms of use in German, and 9 and 10 in English:
    // the licence the program ships under, which lets anyone copy, change,
    // pass on and sell it, with hardware or software, and asks no consent.
    const QString german = texts.mid(5, 3).join(QLatin1Char(' '));
    for (const char *word : {"Nutzungsbedingungen", "GPL-3.0-or-later", "kopieren", "verkaufen",
                             "Hardware", "Software", "Quelltext"}) {
        QVERIFY2(german.contains(QLatin1String(word)), word);
    }
    const QString english = texts.mid(8, 2).join(QLatin1Char(' '));
    for (const char *word : {"Terms of use", "GPL-3.0-or-later", "copy", "sell", "hardware",
                             "software", "source code"}) {
        QVERIFY2(english.contains(QLatin1String(word)), word);
    }
    for (const QString &terms : {german, english}) {
        for (const char *word : {"Zustimmung", "Entgelt", "consent", "not allowed", "no fee"}) {
            QVERIFY2(!terms.contains(QLatin1String(word)), word);
        }
    }
}

void TestHelp::infoShowsThreeBoxes_data() {
    QTest::addColumn<ModalAnswerer::Answer>("answer");
    QTest::newRow("OK on every box") << ModalAnswerer::Answer::Accept;
    QTest::newRow("Escape on every box") << ModalAnswerer::Answer::Escape;
}

void TestHelp::infoShowsThreeBoxes() {
    QFETCH(ModalAnswerer::Answer, answer);
    BusFixture bus;
    TForm1 form(bus.bus);
    form.Timer1->stop();
    ModalAnswerer boxes(answer);
    form.Info1Click();

    const QStringList texts = boxes.texts();
    QCOMPARE(texts.size(), 3);
    QCOMPARE(boxes.titles(), QStringList(3, kTitle));
    QCOMPARE(texts.at(0), QString());
    // The notice of legal protection states the licence the program ships
    // under and its version, and asks no consent that licence does not.
    const QString notice = texts.at(1);
    for (const QString &part :
         {QStringLiteral("copyright"), QStringLiteral("GNU General Public License"),
          QStringLiteral("GPL-3.0-or-later"), QStringLiteral("PLL Tuner " PLLTUNER_VERSION)}) {
        QVERIFY2(notice.contains(part), qPrintable(part + QStringLiteral(" in: ") + notice));
    }
    QVERIFY2(!notice.contains(QLatin1String("consent")), qPrintable(notice));
    // The author's box: the project, the support address, where updates are.
    const QString author = texts.at(2);
    QVERIFY2(author.contains(QLatin1String("PLL Tuner project")), qPrintable(author));
    QVERIFY2(author.contains(kEmail), qPrintable(author));
    QVERIFY2(author.contains(kUpdates), qPrintable(author));
}

void TestHelp::everyBoxIsPlainWithOneOkCentred_data() {
    QTest::addColumn<bool>("contents");
    QTest::addColumn<int>("count");
    QTest::newRow("contents") << true << 14;
    QTest::newRow("info") << false << 3;
}

void TestHelp::everyBoxIsPlainWithOneOkCentred() {
    QFETCH(bool, contents);
    QFETCH(int, count);
    BusFixture bus;
    TForm1 form(bus.bus);
    form.Timer1->stop();
    // Away from the screen's centre, so that a box centred there shows.
    form.setGeometry(QRect(QPoint(0, 0), QSize(500, 300)));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    BoxWatcher watcher(&form);
    ModalAnswerer boxes;
    contents ? form.Inhalt1Click() : form.Info1Click();

    QCOMPARE(watcher.looks.size(), count);
    for (const BoxLook &look : watcher.looks) {
        QCOMPARE(look.icon, QMessageBox::NoIcon);
        QCOMPARE(look.buttons, QList<QMessageBox::StandardButton>{QMessageBox::Ok});
        QVERIFY(look.appModal);
        // Centred on the main window, within the rounding of two centres.
        QVERIFY2(
            qAbs(look.offCentre.x()) <= 2 && qAbs(look.offCentre.y()) <= 2,
            qPrintable(QStringLiteral("%1,%2").arg(look.offCentre.x()).arg(look.offCentre.y())));
    }
}

void TestHelp::menuEntriesRunTheSequences() {
    // The menu entries the user picks start the two sequences.
    BusFixture bus;
    TForm1 form(bus.bus);
    form.Timer1->stop();
    QCOMPARE(form.Inhalt1->text(), QStringLiteral("&contents"));
    QCOMPARE(form.Info1->text(), QStringLiteral("In&fo..."));
    ModalAnswerer boxes;
    form.Inhalt1->trigger();
    QCOMPARE(boxes.count(), 14);
    boxes.clear();
    form.Info1->trigger();
    QCOMPARE(boxes.count(), 3);
}

int main(int argc, char **argv) {
    Application app(argc, argv);
    QApplication::setApplicationDisplayName(kTitle);
    TestHelp test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_help.moc"
