// SPDX-License-Identifier: GPL-3.0-or-later

// The listing's print-out as the printing system sees it (a queue that
// writes a PDF file, on a CUPS scheduler of the test's own), the directory
// view of the home folder, and the "CAL" toggle of the picture panel.

#include "app/Application.h"
#include "app/Form1.h"
#include "app/widgets/ColorButton.h"
#include "app/widgets/ScrewPanel.h"
#include "core/Checked.h"
#include "stations/Directory.h"
#include "support/BusFixture.h"
#include "support/ModalAnswerer.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <dirent.h>
#include <sys/stat.h>

namespace {

// The names readdir() hands out for a folder, "." and ".." left out: the
// order the directory view must keep.
QStringList ReaddirOrder(const QString &folder) {
    QStringList names;
    DIR *dir = opendir(QFile::encodeName(folder).constData());
    if (dir == nullptr) {
        return names;
    }
    while (const dirent *entry = readdir(dir)) {
        const QString name = QFile::decodeName(entry->d_name);
        if (name != QLatin1String(".") && name != QLatin1String("..")) {
            names << name;
        }
    }
    closedir(dir);
    return names;
}

// A folder with one entry of every kind the view has to tell apart.
struct SampleFolder {
    QTemporaryDir tmp;
    QString path;

    SampleFolder() : path(tmp.path()) {
        for (const char *name : {"radiosta.txt", "UPPER.TXT", "noext", "sw1.lst", ".hidden"}) {
            QFile f(path + QLatin1Char('/') + QLatin1String(name));
            f.open(QIODevice::WriteOnly);
            f.write("x\n");
        }
        QDir(path).mkdir(QStringLiteral("folder"));
        QDir(path).mkdir(QStringLiteral(".hiddenfolder"));
        mkfifo(QFile::encodeName(path + QStringLiteral("/pipe")).constData(), 0600);
        QFile::link(path + QStringLiteral("/gone"), path + QStringLiteral("/dangling"));
    }
};

// The print queue of the private CUPS scheduler that the CTest fixture
// print_scheduler_start starts (scripts/private-cupsd.sh): its state file,
// named in PLLTUNER_PRIVATE_CUPSD, gives the scheduler's socket, the queue
// and the file it prints to, or why there is none. The system's scheduler
// is never asked.
struct PrintQueue {
    bool ready = false;
    QString skipReason;
    QString name;
    QString uri;
    QString outFile;
};

const PrintQueue &Queue() {
    static const PrintQueue queue = [] {
        PrintQueue q;
        const QString stateFile = qEnvironmentVariable("PLLTUNER_PRIVATE_CUPSD");
        if (stateFile.isEmpty()) {
            q.skipReason = QStringLiteral("no private print scheduler: run the test through "
                                          "ctest, whose fixture print_scheduler_start starts one");
            return q;
        }
        QFile file(stateFile);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            q.skipReason = QStringLiteral("no private print scheduler: cannot read ") + stateFile;
            return q;
        }
        QHash<QString, QString> state;
        for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
            const qsizetype equals = line.indexOf(QLatin1Char('='));
            if (equals > 0) {
                state.insert(line.left(equals), line.mid(equals + 1));
            }
        }
        if (state.contains(QStringLiteral("skip"))) {
            q.skipReason = QStringLiteral("no private print scheduler: ") +
                           state.value(QStringLiteral("skip"));
            return q;
        }
        q.name = state.value(QStringLiteral("queue"));
        q.uri = state.value(QStringLiteral("uri"));
        q.outFile = state.value(QStringLiteral("out"));
        const QString server = state.value(QStringLiteral("server"));
        q.ready =
            !q.name.isEmpty() && !q.uri.isEmpty() && !q.outFile.isEmpty() && !server.isEmpty();
        if (!q.ready) {
            q.skipReason =
                QStringLiteral("the private print scheduler's state is incomplete: ") + stateFile;
            return q;
        }
        // Qt's printing, cupsreject and ipptool's socket all go to it.
        qputenv("CUPS_SERVER", QFile::encodeName(server));
        return q;
    }();
    return queue;
}

// CUPS's administration commands live in sbin, which is not in every
// user's PATH.
QString CupsCommand(const QString &name) {
    const QString found = QStandardPaths::findExecutable(name);
    return found.isEmpty() ? QStandardPaths::findExecutable(
                                 name, {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")})
                           : found;
}

QString RunTool(const QString &program, const QStringList &args, int timeoutMs = 30000) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Asks the scheduler over IPP, as any client would. Get-Jobs for the ids,
// Get-Job-Attributes for each job's title: CUPS may leave the names of
// finished jobs out of a Get-Jobs answer.
QString IppTestFile(const QString &operation, const QString &body) {
    static QTemporaryDir dir;
    static int count = 0;
    const QString path = dir.path() + QStringLiteral("/req%1.test").arg(++count);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(QStringLiteral("{\n"
                           "    NAME \"request\"\n"
                           "    OPERATION %1\n"
                           "    GROUP operation-attributes-tag\n"
                           "    ATTR charset attributes-charset utf-8\n"
                           "    ATTR naturalLanguage attributes-natural-language en\n"
                           "    ATTR uri printer-uri $uri\n"
                           "    ATTR name requesting-user-name $user\n"
                           "%2"
                           "    STATUS successful-ok\n"
                           "}\n")
                .arg(operation, body)
                .toUtf8());
    return path;
}

QList<int> JobIds() {
    static const QString request = IppTestFile(
        QStringLiteral("Get-Jobs"), QStringLiteral("    ATTR keyword which-jobs all\n"
                                                   "    ATTR keyword requested-attributes job-id\n"
                                                   "    DISPLAY job-id\n"));
    QList<int> ids;
    const QString csv =
        RunTool(QStringLiteral("ipptool"), {QStringLiteral("-T"), QStringLiteral("10"),
                                            QStringLiteral("-c"), Queue().uri, request});
    for (const QString &line : csv.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int id = line.trimmed().toInt(&ok);
        if (ok) {
            ids << id;
        }
    }
    return ids;
}

struct JobInfo {
    QString name;
    QString state;
};

JobInfo Job(int id) {
    static const QString request = IppTestFile(QStringLiteral("Get-Job-Attributes"),
                                               QStringLiteral("    ATTR integer job-id $job\n"
                                                              "    DISPLAY job-name\n"
                                                              "    DISPLAY job-state\n"));
    const QString csv =
        RunTool(QStringLiteral("ipptool"),
                {QStringLiteral("-T"), QStringLiteral("10"), QStringLiteral("-d"),
                 QStringLiteral("job=%1").arg(id), QStringLiteral("-c"), Queue().uri, request});
    const QStringList lines = csv.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (lines.size() < 2) {
        return {};
    }
    // "name,state"; a title with a comma comes quoted.
    static const QRegularExpression row(QStringLiteral("^\"?(.*?)\"?,([a-z-]+)$"));
    const auto m = row.match(lines.at(1).trimmed());
    return m.hasMatch() ? JobInfo{m.captured(1), m.captured(2)} : JobInfo{};
}

// The size in points of every word a PDF shows: the height of the word's box
// (pdftotext -bbox) over the font's ascent plus descent, which the PDF's
// font descriptor gives per 1000 units of the size. Empty when the tools are
// missing or the PDF holds other than one font.
QList<double> PrintedFontSizes(const QString &pdf) {
    QFile file(pdf);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QString bytes = QString::fromLatin1(file.readAll());
    static const QRegularExpression ascent(QStringLiteral("/Ascent\\s+([-\\d.]+)"));
    static const QRegularExpression descent(QStringLiteral("/Descent\\s+([-\\d.]+)"));
    const QStringList ascents = ascent.match(bytes).capturedTexts();
    if (bytes.count(QLatin1String("/Type /FontDescriptor")) != 1 || ascents.size() != 2) {
        return {};
    }
    const double extent =
        (ascents.at(1).toDouble() - descent.match(bytes).captured(1).toDouble()) / 1000.0;
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"[-\\d.]+\" yMin=\"([-\\d.]+)\" xMax=\"[-\\d.]+\" yMax=\"([-\\d.]+)\""));
    QList<double> sizes;
    const QString boxes =
        RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    for (auto it = word.globalMatch(boxes); it.hasNext();) {
        const auto m = it.next();
        sizes << (m.captured(2).toDouble() - m.captured(1).toDouble()) / extent;
    }
    return sizes;
}

// Runs a click handler; an error it raises comes back as the text the
// error box would show.
QString Press(TForm1 &form, void (TForm1::*handler)()) {
    try {
        (form.*handler)();
    } catch (const HandlerError &e) {
        return e.text();
    }
    return {};
}

QStringList ItemTexts(const QListWidget *list) {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i) {
        texts << list->item(i)->text();
    }
    return texts;
}

} // namespace

class TestListing : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();

    void listDirectorySelectsByMask_data();
    void listDirectorySelectsByMask();
    void listDirectoryKeepsFileSystemOrder();
    void listDirectoryOfMissingFolderAddsNothing_data();
    void listDirectoryOfMissingFolderAddsNothing();
    void directoryButtonListsHomeOnceEachTime();
    void directoryButtonOnMissingHomeLeavesListEmpty();

    void calTogglesPicturePanel_data();
    void calTogglesPicturePanel();
    void calTwiceAndATickRestoresStartLayout_data();
    void calTwiceAndATickRestoresStartLayout();

    void printGoesToQueueAsOneJob_data();
    void printGoesToQueueAsOneJob();
    void printOnRefusingQueueShowsCupsError();
    void noPrinterShowsError();
    void printToFileChosenInSetup_data();
    void printToFileChosenInSetup();
    void printIsEightPointsWhateverTheScreen();

  private:
    QString m_home;
};

void TestListing::initTestCase() {
    m_home = qEnvironmentVariable("HOME");
}

void TestListing::listDirectorySelectsByMask_data() {
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<int>("mask");
    QTest::addColumn<QStringList>("expected");

    const QStringList files{QStringLiteral("radiosta.txt"), QStringLiteral("UPPER.TXT"),
                            QStringLiteral("noext"), QStringLiteral("sw1.lst")};
    const QStringList all = files + QStringList{QStringLiteral(".hidden"), QStringLiteral("folder"),
                                                QStringLiteral(".hiddenfolder"),
                                                QStringLiteral("pipe"), QStringLiteral("dangling")};
    QTest::newRow("63: every kind") << QStringLiteral("*.*") << 63 << all;
    QTest::newRow("0: plain files only") << QStringLiteral("*.*") << 0 << files;
    QTest::newRow("16: with folders")
        << QStringLiteral("*.*") << 16 << (files + QStringList{QStringLiteral("folder")});
    QTest::newRow("2: with hidden")
        << QStringLiteral("*.*") << 2 << (files + QStringList{QStringLiteral(".hidden")});
    QTest::newRow("18: hidden folders too")
        << QStringLiteral("*.*") << 18
        << (files + QStringList{QStringLiteral(".hidden"), QStringLiteral("folder"),
                                QStringLiteral(".hiddenfolder")});
    QTest::newRow("4: special files")
        << QStringLiteral("*.*") << 4
        << (files + QStringList{QStringLiteral("pipe"), QStringLiteral("dangling")});
    QTest::newRow("*.txt ignores case")
        << QStringLiteral("*.txt") << 63
        << QStringList{QStringLiteral("radiosta.txt"), QStringLiteral("UPPER.TXT")};
    QTest::newRow("noext.* finds a name without dot")
        << QStringLiteral("noext.*") << 63 << QStringList{QStringLiteral("noext")};
    QTest::newRow("nothing matches") << QStringLiteral("*.xyz") << 63 << QStringList{};
}

void TestListing::listDirectorySelectsByMask() {
    QFETCH(QString, pattern);
    QFETCH(int, mask);
    QFETCH(QStringList, expected);
    SampleFolder folder;
    QStringList lines{QStringLiteral("kept")};
    ListDirectory(folder.path + QLatin1Char('/') + pattern, mask, lines);

    // Appended behind what was there, each name once, without its path.
    QCOMPARE(lines.value(0), QStringLiteral("kept"));
    QStringList found = lines.mid(1);
    found.sort();
    expected.sort();
    QCOMPARE(found, expected);
}

void TestListing::listDirectoryKeepsFileSystemOrder() {
    // Enough names that the file system's order is plainly not sorted.
    QTemporaryDir tmp;
    for (int i = 0; i < 40; ++i) {
        QFile f(tmp.path() + QStringLiteral("/station%1.txt").arg((i * 17) % 40));
        f.open(QIODevice::WriteOnly);
    }
    QDir(tmp.path()).mkdir(QStringLiteral(".config"));
    QStringList lines;
    ListDirectory(tmp.path() + QStringLiteral("/*.*"), faAnyFile, lines);
    QCOMPARE(lines, ReaddirOrder(tmp.path()));
    QCOMPARE(lines.size(), 41);
}

void TestListing::listDirectoryOfMissingFolderAddsNothing_data() {
    QTest::addColumn<QString>("folder");
    QTest::newRow("no such folder") << QStringLiteral("/no/such/folder/here");
    QTest::newRow("a file, not a folder") << QStringLiteral("/etc/hostname");
    QTest::newRow("empty folder") << QString(); // filled in below
}

void TestListing::listDirectoryOfMissingFolderAddsNothing() {
    QFETCH(QString, folder);
    QTemporaryDir empty;
    if (folder.isEmpty()) {
        folder = empty.path();
    }
    QStringList lines{QStringLiteral("before")};
    ListDirectory(folder + QStringLiteral("/*.*"), faAnyFile, lines);
    QCOMPARE(lines, QStringList{QStringLiteral("before")});
}

void TestListing::directoryButtonListsHomeOnceEachTime() {
    BusFixture bus;
    SampleFolder home;
    qputenv("HOME", QFile::encodeName(home.path));
    TForm1 form(bus.bus);
    form.ListBox1->addItem(QStringLiteral("left from before"));

    for (int press = 1; press <= 2; ++press) {
        QCOMPARE(Press(form, &TForm1::Button78Click), QString());
        QCOMPARE(ItemTexts(form.ListBox1), ReaddirOrder(home.path));
        QCOMPARE(form.ListBox1->count(), 9);
    }
    qputenv("HOME", QFile::encodeName(m_home));
}

void TestListing::directoryButtonOnMissingHomeLeavesListEmpty() {
    BusFixture bus;
    qputenv("HOME", "/no/such/home");
    ModalAnswerer boxes;
    TForm1 form(bus.bus);
    form.ListBox1->addItems({QStringLiteral("a"), QStringLiteral("b")});
    QCOMPARE(Press(form, &TForm1::Button78Click), QString());
    QCOMPARE(form.ListBox1->count(), 0);

    // No box about the missing folder: not one opened inside the handler
    // (the answerer would have closed it there), not one left open, and not
    // one queued for later, whose events are delivered here first.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QCOMPARE(boxes.count(), 0);
    QStringList shown;
    for (const QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible()) {
            shown << QString::fromLatin1(window->metaObject()->className());
        }
    }
    QCOMPARE(shown, QStringList{});
    qputenv("HOME", QFile::encodeName(m_home));
}

void TestListing::calTogglesPicturePanel_data() {
    QTest::addColumn<bool>("lm7001");
    QTest::newRow("SAA1057 selected") << false;
    QTest::newRow("LM7001 selected") << true;
}

void TestListing::calTogglesPicturePanel() {
    QFETCH(bool, lm7001);
    BusFixture bus;
    TForm1 form(bus.bus);
    form.Timer1->stop();
    form.LM7001->setChecked(lm7001);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(form.ScrewPanel8->isVisible());

    // First press uncovers the SAA1057 option controls and shows the LM7001
    // panel; the second covers them again with the picture panel.
    for (const bool pictureShown : {false, true}) {
        QCOMPARE(Press(form, &TForm1::cnt_calClick), QString());
        QCOMPARE(form.ScrewPanel8->isVisible(), pictureShown);
        QVERIFY(form.ScrewPanel9->isVisible());
    }
    QCOMPARE(form.LM7001->isChecked(), lm7001);

    // Also while the window is not on the screen the toggle holds.
    form.hide();
    QCOMPARE(Press(form, &TForm1::cnt_calClick), QString());
    QVERIFY(form.ScrewPanel8->isHidden());
    QCOMPARE(Press(form, &TForm1::cnt_calClick), QString());
    QVERIFY(!form.ScrewPanel8->isHidden());
}

void TestListing::calTwiceAndATickRestoresStartLayout_data() {
    QTest::addColumn<bool>("lm7001");
    QTest::newRow("SAA1057 selected") << false;
    QTest::newRow("LM7001 selected") << true;
}

void TestListing::calTwiceAndATickRestoresStartLayout() {
    QFETCH(bool, lm7001);
    BusFixture bus;
    TForm1 form(bus.bus);
    form.Timer1->stop();
    form.ScrollBar10->setValue(lm7001 ? 2 : 1); // the chip selector
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const auto layout = [&form] {
        QStringList shown;
        for (const QWidget *w : form.Content->findChildren<QWidget *>()) {
            if (w->isVisible()) {
                shown << w->objectName();
            }
        }
        shown.sort();
        return shown;
    };
    // The panel the user meets at the middle of the charge pump selector,
    // or the selector itself. The LM7001 panel lies over the picture panel.
    const auto topAtSelector = [&form]() -> const QWidget * {
        const QWidget *top = form.Content->childAt(form.ScrollBar8->geometry().center());
        for (const QWidget *panel : {form.ScrewPanel9, form.ScrewPanel8}) {
            if (top == panel || panel->isAncestorOf(top)) {
                return panel;
            }
        }
        return top;
    };
    const QWidget *coveredBy = lm7001 ? static_cast<QWidget *>(form.ScrewPanel9) : form.ScrewPanel8;
    form.Timer1Timer();
    const QStringList atStart = layout();
    QVERIFY(atStart.contains(QStringLiteral("ScrewPanel8")));
    QCOMPARE(atStart.contains(QStringLiteral("ScrewPanel9")), lm7001);
    QCOMPARE(topAtSelector(), coveredBy);

    // One press and a tick: the picture panel is gone, and the LM7001 panel
    // is back to what the chip selector says.
    Press(form, &TForm1::cnt_calClick);
    form.Timer1Timer();
    QVERIFY(!form.ScrewPanel8->isVisible());
    QCOMPARE(form.ScrewPanel9->isVisible(), lm7001);
    QCOMPARE(topAtSelector(), lm7001 ? coveredBy : form.ScrollBar8);

    Press(form, &TForm1::cnt_calClick);
    form.Timer1Timer();
    QCOMPARE(layout(), atStart);
    QCOMPARE(topAtSelector(), coveredBy);
}

void TestListing::printGoesToQueueAsOneJob_data() {
    QTest::addColumn<QStringList>("listing");
    QTest::addColumn<ModalAnswerer::Answer>("setupAnswer");
    QTest::addColumn<int>("minPages");

    QStringList longList;
    for (int i = 1; i <= 140; ++i) {
        longList
            << QStringLiteral("Sender %1,%2").arg(i, 3, 10, QLatin1Char('0')).arg(5900 + 5 * i);
    }
    const QStringList shortList{QStringLiteral("Deutschlandfunk,1269"),
                                QStringLiteral("Süddeutscher Rundfunk,711"),
                                QStringLiteral("RTL,1440")};
    QTest::newRow("setup accepted") << shortList << ModalAnswerer::Answer::Accept << 1;
    QTest::newRow("setup cancelled still prints")
        << shortList << ModalAnswerer::Answer::Reject << 1;
    QTest::newRow("long listing over several pages")
        << longList << ModalAnswerer::Answer::Accept << 2;
    QTest::newRow("empty listing still one job")
        << QStringList{} << ModalAnswerer::Answer::Accept << 1;
}

void TestListing::printGoesToQueueAsOneJob() {
    QFETCH(QStringList, listing);
    QFETCH(ModalAnswerer::Answer, setupAnswer);
    QFETCH(int, minPages);
    if (!Queue().ready) {
        QSKIP(qPrintable(Queue().skipReason));
    }
    // Clients take the queue named in PRINTER as their default.
    qputenv("PRINTER", Queue().name.toUtf8());

    BusFixture bus;
    TForm1 form(bus.bus);
    form.Timer1->stop();
    for (const QString &line : listing) {
        form.Listing1->appendPlainText(line);
    }
    const QList<int> jobsBefore = JobIds();
    // The queue's device writes each job over the same file.
    QFile::remove(Queue().outFile);

    ModalAnswerer boxes(setupAnswer);
    QCOMPARE(Press(form, &TForm1::SRColorButton1Click), QString());
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("PrinterSetupDialog1")});

    // The job is with the scheduler when the handler returns: exactly one new.
    QList<int> newJobs;
    for (int id : JobIds()) {
        if (!jobsBefore.contains(id)) {
            newJobs << id;
        }
    }
    QCOMPARE(newJobs.size(), 1);
    JobInfo job;
    QDeadlineTimer deadline(90000);
    do {
        job = Job(newJobs.first());
        if (job.state == QLatin1String("completed") || job.state == QLatin1String("aborted") ||
            job.state == QLatin1String("canceled")) {
            break;
        }
        QTest::qWait(200);
    } while (!deadline.hasExpired());
    QCOMPARE(job.name, QStringLiteral("Frequence-List"));
    QCOMPARE(job.state, QStringLiteral("completed"));

    // The completed job has come out of the filters as one PDF.
    const QString pdf = Queue().outFile;
    QVERIFY2(QFile::exists(pdf), qPrintable(pdf));

    const QString info = RunTool(QStringLiteral("pdfinfo"), {pdf});
    const auto pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    QVERIFY2(pages.hasMatch(), qPrintable(info));
    QVERIFY2(pages.captured(1).toInt() >= minPages, qPrintable(info));

    // Every listing line in order; Qt's text printing adds the page numbers.
    const QString text = RunTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    QStringList printed;
    QStringList pageNumbers;
    static const QRegularExpression number(QStringLiteral("^\\d+$"));
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        const QString t = line.trimmed().remove(QLatin1Char('\f'));
        if (number.match(t).hasMatch()) {
            pageNumbers << t;
        } else if (!t.isEmpty()) {
            printed << t;
        }
    }
    QCOMPARE(printed, listing);
    QStringList expectedNumbers;
    for (int page = 1; page <= pages.captured(1).toInt(); ++page) {
        expectedNumbers << QString::number(page);
    }
    QCOMPARE(pageNumbers, expectedNumbers);
    qunsetenv("PRINTER");
}

void TestListing::printOnRefusingQueueShowsCupsError() {
    if (!Queue().ready) {
        QSKIP(qPrintable(Queue().skipReason));
    }
    qputenv("PRINTER", Queue().name.toUtf8());
    RunTool(CupsCommand(QStringLiteral("cupsreject")), {Queue().name});

    BusFixture bus;
    TForm1 form(bus.bus);
    form.Timer1->stop();
    form.Listing1->setPlainText(QStringLiteral("RTL,1440"));
    const QList<int> jobsBefore = JobIds();
    ModalAnswerer boxes;
    const QString error = Press(form, &TForm1::SRColorButton1Click);
    RunTool(CupsCommand(QStringLiteral("cupsaccept")), {Queue().name});
    qunsetenv("PRINTER");

    // CUPS's own words, and nothing reached the queue.
    QVERIFY2(error.contains(Queue().name) && error.contains(QLatin1String("not accepting jobs")),
             qPrintable(error));
    QCOMPARE(JobIds(), jobsBefore);

    // The window goes on: the next press prints again.
    const QString again = Press(form, &TForm1::SRColorButton1Click);
    QCOMPARE(again, QString());
    QCOMPARE(JobIds().size(), jobsBefore.size() + 1);
}

void TestListing::noPrinterShowsError() {
    // Run as its own CTest test with CUPS_SERVER pointing nowhere.
    if (!QPrinterInfo::availablePrinters().isEmpty()) {
        QSKIP("a print queue is present; tst_listing_noprinter runs this without one");
    }
    BusFixture bus;
    TForm1 form(bus.bus);
    form.Timer1->stop();
    form.Listing1->setPlainText(QStringLiteral("RTL,1440"));
    ModalAnswerer boxes(ModalAnswerer::Answer::Reject);
    QCOMPARE(Press(form, &TForm1::SRColorButton1Click), QStringLiteral("No printer is available"));
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("PrinterSetupDialog1")});
    // A second press meets the same answer: nothing is left half done.
    QCOMPARE(Press(form, &TForm1::SRColorButton1Click), QStringLiteral("No printer is available"));
}

void TestListing::printToFileChosenInSetup_data() {
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("error");
    QTest::newRow("writable file") << QStringLiteral("listing.pdf") << QString();
    QTest::newRow("folder missing")
        << QStringLiteral("no/such/folder/listing.pdf")
        << QStringLiteral("Cannot write \"%1/no/such/folder/listing.pdf\"");
}

void TestListing::printToFileChosenInSetup() {
    // The setup dialog's "Print to File (PDF)" choice, kept when the dialog
    // is cancelled the next time: works without any print queue.
    QFETCH(QString, fileName);
    QFETCH(QString, error);
    QTemporaryDir dir;
    const QString path = dir.path() + QLatin1Char('/') + fileName;

    BusFixture bus;
    TForm1 form(bus.bus);
    form.Timer1->stop();
    form.Listing1->setPlainText(QStringLiteral("Deutschlandfunk,1269\nRTL,1440"));
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    form.Printer = &printer;
    ModalAnswerer boxes(ModalAnswerer::Answer::Reject);
    QCOMPARE(Press(form, &TForm1::SRColorButton1Click),
             error.isEmpty() ? error : error.arg(dir.path()));
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("PrinterSetupDialog1")});
    QCOMPARE(QFile::exists(path), error.isEmpty());
    if (error.isEmpty()) {
        const QString info = RunTool(QStringLiteral("pdfinfo"), {path});
        if (info.isEmpty()) {
            QSKIP("pdfinfo (poppler-utils) is not installed to read the file");
        }
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Title:\\s+Frequence-List"))),
                 qPrintable(info));
        const QString text = RunTool(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
        QVERIFY2(text.contains(QLatin1String("Deutschlandfunk,1269\nRTL,1440")), qPrintable(text));
    }
    delete form.PrinterSetupDialog1; // it points at this test's printer
    form.PrinterSetupDialog1 = nullptr;
    form.Printer = nullptr;
}

void TestListing::printIsEightPointsWhateverTheScreen() {
    // tst_listing_120dpi runs this again on a screen of 120 dpi.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
        QSKIP("pdftotext (poppler-utils) is not installed to read the print");
    }
    BusFixture bus;
    TForm1 form(bus.bus);
    form.Timer1->stop();
    if (qEnvironmentVariableIsSet("QT_FONT_DPI")) {
        QCOMPARE(form.Listing1->logicalDpiY(), qEnvironmentVariableIntValue("QT_FONT_DPI"));
    }
    form.Listing1->setPlainText(QStringLiteral("Deutschlandfunk,1269\nRTL,1440"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("listing.pdf"));
    QPrinter printer(QPrinter::HighResolution); // as the program's own printer
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    form.Printer = &printer;
    ModalAnswerer boxes(ModalAnswerer::Answer::Reject); // "Print to File" chosen before
    QCOMPARE(Press(form, &TForm1::SRColorButton1Click), QString());
    delete form.PrinterSetupDialog1; // it points at this test's printer
    form.PrinterSetupDialog1 = nullptr;
    form.Printer = nullptr;

    const QList<double> sizes = PrintedFontSizes(path);
    QCOMPARE(sizes.size(), 3); // two lines and the page number
    for (const double size : sizes) {
        // A printer rounds the font to its whole dots: 0.06 pt at 1200 dpi.
        QVERIFY2(qAbs(size - 8.0) < 0.05,
                 qPrintable(QStringLiteral("%1 pt printed from a screen of %2 dpi")
                                .arg(size)
                                .arg(form.Listing1->logicalDpiY())));
    }
}

int main(int argc, char **argv) {
    Queue(); // points CUPS at the private scheduler before Qt asks for printers
    Application app(argc, argv);
    TestListing test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_listing.moc"
