// SPDX-License-Identifier: GPL-3.0-or-later

// The program's files as a user meets them when the disk is full:
// "StoreAllTo ChannelList" leaves the file it would replace as it was and
// says why in the window.
#include "app/Form1.h"
#include "app/PortMenu.h"
#include "app/PortNotices.h"
#include "app/Startup.h"
#include "app/WiringDialog.h"
#include "bus/PortChoice.h"
#include "bus/SerialDriver.h"
#include "bus/SimulatedBus.h"
#include "support/ErrorSinkGuard.h"
#include "support/FullDisk.h"
#include "support/InterposerAccess.h"
#include "support/WindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>

namespace {

QByteArray readFile(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writeFile(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(f.errorString()));
    QCOMPARE(f.write(bytes), bytes.size());
}

QStringList filesIn(const QString &dir) {
    return QDir(dir).entryList(QDir::Files | QDir::Hidden);
}

void closeNotice() {
    if (QMessageBox *notice = PortNotice()) {
        notice->close();
    }
    QCoreApplication::processEvents();
}

} // namespace

class TestFullDisk : public QObject, private WindowFixture {
    Q_OBJECT

    QTemporaryDir m_config;
    QTemporaryDir m_consoles;
    QString settingsPath() const {
        return m_config.filePath(QStringLiteral("plltuner/plltuner.conf"));
    }
    QString settingsFolder() const { return m_config.filePath(QStringLiteral("plltuner")); }

  private slots:
    void initTestCase() {
        QVERIFY(m_config.isValid());
        qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit());
        // com1 is this machine's console: a start without a remembered port
        // opens none, and never the real ttyS0.
        QFile consoles(m_consoles.filePath(QStringLiteral("consoles")));
        QVERIFY(consoles.open(QIODevice::WriteOnly));
        consoles.write("ttyS0                -W- (EC  p a)    4:64\n");
        consoles.close();
        SetKernelConsoleLists(m_consoles.filePath(QStringLiteral("consoles")),
                              m_consoles.filePath(QStringLiteral("active")));
    }

    void init() {
        if (!FullDisk::loaded()) {
            QSKIP("needs the full-disk interposer preloaded (run through ctest)");
        }
        QDir(settingsFolder()).removeRecursively();
        QVERIFY(QDir().mkpath(settingsFolder()));
        SetSerialWarningSink(nullptr);
    }

    void cleanup() {
        closeNotice();
        closeWindow();
        SetSerialPortLister({});
    }

    // freeBytes: what still fits on the disk; lines: the listing's lines.
    void storeAllToOnAFullDisk_data() {
        QTest::addColumn<qint64>("freeBytes");
        QTest::addColumn<int>("lines");
        QTest::newRow("nothing free") << qint64(0) << 3;
        QTest::newRow("half a line free") << qint64(8) << 3;
        // More than Qt keeps in a write buffer, and most of it fits.
        QTest::newRow("2000 lines, 32 KiB free") << qint64(32 * 1024) << 2000;
    }

    void storeAllToOnAFullDisk() {
        QFETCH(qint64, freeBytes);
        QFETCH(int, lines);
        QVERIFY(openWindow({.exposed = true, .scratchHome = true}));
        const QString list = m_home->filePath(QStringLiteral("radiosta.txt"));
        const QByteArray old = "Station A,702\r\nStation B,711\r\n";
        writeFile(list, old);
        QStringList listing;
        for (int i = 1; i <= lines; ++i) {
            listing << QStringLiteral("New station %1,%2").arg(i).arg(500 + i);
        }
        m_form->Listing1->setPlainText(listing.join(u'\n'));
        m_form->CheckBox1->setChecked(true);
        m_form->Edit9->setText(QStringLiteral("c:\\radiosta.txt"));

        ErrorRecorder errors;
        {
            FullDisk full(m_home->path(), freeBytes);
            QTest::mouseClick(m_form->Button44, Qt::LeftButton);
        }
        QCOMPARE(errors.texts(),
                 QStringList{QStringLiteral("Cannot save %1: No space left on device").arg(list)});
        QCOMPARE(readFile(list), old);
        QCOMPARE(filesIn(m_home->path()), QStringList{QStringLiteral("radiosta.txt")});
        QCOMPARE(m_form->Listing1->toPlainText(), listing.join(u'\n')); // nothing lost there

        // With room again the same click stores the listing.
        QTest::mouseClick(m_form->Button44, Qt::LeftButton);
        QCOMPARE(errors.texts().size(), 1);
        QCOMPARE(readFile(list), (listing.join(QStringLiteral("\r\n")) + "\r\n").toLatin1());
    }
};

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    TestFullDisk test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_fulldisk.moc"
