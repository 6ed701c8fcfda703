// SPDX-License-Identifier: GPL-3.0-or-later

// The program's message boxes fit on the screen whatever they report: an
// import of thousands of rows, an error that quotes thousands of digits, a
// port that comes and goes all afternoon. Each box shows what it is about,
// the first entries (or the latest events) and how many more there are; the
// whole text stays in its details.
#include "app/Application.h"
#include "app/Form1.h"
#include "app/PortNotices.h"
#include "bus/SerialDriver.h"
#include "stations/StationTable.h"
#include "support/ModalAnswerer.h"
#include "support/TestFiles.h"
#include "support/WindowFixture.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QTest>

namespace {

// A box as it opened: what it showed, its details and whether it fit.
struct SeenBox {
    QString text;
    QString details;
    QRect frame;
    QRect screen;
};

SeenBox seen(QMessageBox *box) {
    return {box->text(), box->detailedText(), box->frameGeometry(),
            box->screen()->availableGeometry()};
}

QString describe(const SeenBox &box) {
    return QStringLiteral("a box of %1 x %2 px on a screen of %3 x %4 px")
        .arg(box.frame.width())
        .arg(box.frame.height())
        .arg(box.screen.width())
        .arg(box.screen.height());
}

// Gqrx bookmarks of `rows` stations, each at 1000 kHz.
QByteArray gqrxBookmarks(int rows) {
    QByteArray bytes = "# Tag name          ;  color\n"
                       "Untagged            ; #c0c0c0\n"
                       "\n"
                       "# Frequency ; Name                     ; Modulation          ;  "
                       "Bandwidth; Tags\n";
    for (int k = 1; k <= rows; ++k) {
        bytes += "     1000000; Station " + QByteArray::number(k) +
                 "            ; AM                  ;      10000; Untagged\n";
    }
    return bytes;
}

} // namespace

class TestBoundedBoxes : public QObject, private WindowFixture {
    Q_OBJECT

    QAction *stationsEntry(const char *name) {
        auto *menu = m_form->MainMenu1->findChild<QMenu *>(QStringLiteral("StationsMenu"));
        return menu ? menu->findChild<QAction *>(QLatin1String(name)) : nullptr;
    }

  private slots:
    void init() { QVERIFY(openWindow({.exposed = true, .scratchHome = true, .ticks = 1})); }
    void cleanup() {
        if (QMessageBox *notice = PortNotice()) {
            delete notice;
        }
        closeWindow();
    }

    // Import of many rows: the report names the count in its summary, shows
    // the first rows it skipped and lists every one in its details.
    void importReportFitsTheScreen_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("detailed");
        QTest::newRow("3 rows, shown whole") << 3 << false;
        QTest::newRow("80 rows") << 80 << true;
        QTest::newRow("20000 rows") << 20000 << true;
    }

    void importReportFitsTheScreen() {
        QFETCH(int, rows);
        QFETCH(bool, detailed);
        const QString file = m_home->filePath(QStringLiteral("bookmarks.csv"));
        writeFile(file, gqrxBookmarks(rows));
        ModalAnswerer answerer(ModalAnswerer::Answer::Reject);
        answerer.chooseFiles({file});
        SeenBox box;
        answerer.onMessageBox([&](QMessageBox *shown) { box = seen(shown); });
        QAction *import = stationsEntry("ImportStations");
        QVERIFY(import);
        import->trigger();
        QVERIFY2(box.screen.contains(box.frame), qPrintable(describe(box)));
        const int taken = std::min(rows, 64);
        const QString summary = QStringLiteral("%1 of %2 entries taken, for memories 1 to %1, "
                                               "which they replace; %3 skipped")
                                    .arg(taken)
                                    .arg(rows)
                                    .arg(rows - taken);
        QVERIFY2(box.text.startsWith(QStringLiteral("Gqrx bookmarks in bookmarks.csv")),
                 qPrintable(box.text));
        QVERIFY2(box.text.endsWith(summary), qPrintable(box.text));
        if (!detailed) {
            QCOMPARE(box.details, QString());
            return;
        }
        // The first row skipped is in the box, the last only in the details.
        const QString first = QStringLiteral("line 69: \"Station 65\" skipped");
        const QString last =
            QStringLiteral("line %1: \"Station %2\" skipped").arg(rows + 4).arg(rows);
        QVERIFY2(box.text.contains(first), qPrintable(box.text));
        QVERIFY(!box.text.contains(last));
        QVERIFY2(box.text.contains(
                     QStringLiteral("more of %1 lines, all under Show Details").arg(rows - taken)),
                 qPrintable(box.text));
        QVERIFY(box.details.contains(first));
        QVERIFY(box.details.contains(last));
        QVERIFY(box.details.endsWith(summary));
    }

    // Thousands of digits typed on the keypad, then Go: the error box quotes
    // the start of the number, which the box could not wrap, and carries it
    // whole in its details.
    void errorBoxFitsTheScreen_data() {
        QTest::addColumn<int>("digits");
        QTest::newRow("11 digits, shown whole") << 11;
        QTest::newRow("4000 digits") << 4000;
    }

    void errorBoxFitsTheScreen() {
        QFETCH(int, digits);
        QString typed;
        for (int i = 0; i < digits; ++i) {
            typed += QChar(u'1' + i % 9);
        }
        for (const QChar digit : typed) {
            m_form->findChild<QPushButton *>(QStringLiteral("calc") + digit)->click();
        }
        ModalAnswerer answerer;
        SeenBox box;
        answerer.onMessageBox([&](QMessageBox *shown) { box = seen(shown); });
        QTest::mouseClick(m_form->calc_GO, Qt::LeftButton);
        QCOMPARE(answerer.count(), 1);
        QVERIFY2(box.screen.contains(box.frame), qPrintable(describe(box)));
        QVERIFY2(box.text.startsWith(QLatin1Char('\'') + typed.left(40)), qPrintable(box.text));
        if (digits < 40) {
            QVERIFY2(box.text.contains(typed + QLatin1Char('\'')), qPrintable(box.text));
            QCOMPARE(box.details, QString());
        } else {
            QVERIFY(!box.text.contains(typed));
            QVERIFY(box.details.contains(QLatin1Char('\'') + typed + QLatin1Char('\'')));
        }
    }

    // A port that went away and came back 40 times: the notice shows the
    // latest events and counts the earlier ones.
    void portNoticeKeepsTheLatestEvents() {
        InstallPortNotices();
        const int outages = 40;
        for (int k = 1; k <= outages; ++k) {
            // The serial driver's two warnings of an outage, each met in a
            // handler of its own.
            EmitSerialWarning(
                QStringLiteral("serial port /dev/ttyUSB0 set DTR (outage %1): Input/output "
                               "error. The device seems to be gone; the frame stops there, the "
                               "port is reopened between frames when it is back, and the "
                               "tuning is sent again.")
                    .arg(k));
            QCoreApplication::processEvents();
            EmitSerialWarning(QStringLiteral("serial port /dev/ttyUSB0 is back (outage %1); "
                                             "the bus lines are driven again.")
                                  .arg(k));
            QCoreApplication::processEvents();
        }
        QMessageBox *notice = PortNotice();
        QVERIFY(notice);
        const SeenBox box = seen(notice);
        QVERIFY2(box.screen.contains(box.frame), qPrintable(describe(box)));
        QVERIFY2(box.text.contains(QStringLiteral("is back (outage %1)").arg(outages)),
                 qPrintable(box.text));
        QVERIFY2(box.text.contains(QStringLiteral("(outage %1): Input/output").arg(outages)),
                 qPrintable(box.text));
        QVERIFY(!box.text.contains(QStringLiteral("(outage 1)")));
        const int shown = int(box.text.count(QStringLiteral("serial port /dev/ttyUSB0")));
        QVERIFY2(shown >= 2 && shown <= 4, qPrintable(box.text));
        QVERIFY2(
            box.text.startsWith(
                QStringLiteral("%1 earlier notices are no longer shown.").arg(2 * outages - shown)),
            qPrintable(box.text));
        SetSerialWarningSink({});
    }
};

int main(int argc, char **argv) {
    Application app(argc, argv);
    TestBoundedBoxes test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_boundedboxes.moc"
