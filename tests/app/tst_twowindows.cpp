// SPDX-License-Identifier: GPL-3.0-or-later

// Two windows of the program open at once on one settings file, each a
// process of its own: what one stores is not lost when the other, open all
// along with its older copy of the state, saves later. Each save takes the
// settings file's lock, and a save that cannot have it saves nothing.
#include "core/SettingsFile.h"
#include "stations/RememberedState.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// One window, driven line by line (tests/app/window_on_settings.cpp).
class Window {
  public:
    bool start(const QProcessEnvironment &env) {
        m_process.setProcessEnvironment(env);
        m_process.start(QStringLiteral(WINDOW_ON_SETTINGS), QStringList{});
        return m_process.waitForStarted(30000) && answered();
    }
    bool send(const QString &command) {
        m_process.write(command.toUtf8() + '\n');
        return answered();
    }
    // Closes the window; its exit status, -1 when it did not end.
    int quit() {
        if (!send(QStringLiteral("quit")) || !m_process.waitForFinished(30000)) {
            return -1;
        }
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    }
    QString errors() { return QString::fromLocal8Bit(m_process.readAllStandardError()); }
    ~Window() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

  private:
    bool answered() {
        while (!m_process.canReadLine()) {
            if (!m_process.waitForReadyRead(30000)) {
                return false;
            }
        }
        return m_process.readLine() == "ok\n";
    }
    QProcess m_process;
};

struct Stored {
    int memory;
    QString name;
    int kHz;
};

} // namespace

Q_DECLARE_METATYPE(QList<Stored>)

class TestTwoWindows : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_home;
    QProcessEnvironment m_env;

    QString settingsPath() const {
        return m_home->filePath(QStringLiteral("config/plltuner/plltuner.conf"));
    }

  private slots:
    void init() {
        m_home = std::make_unique<QTemporaryDir>();
        QVERIFY(m_home->isValid());
        m_env = QProcessEnvironment::systemEnvironment();
        m_env.insert(QStringLiteral("HOME"), m_home->path());
        m_env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home->filePath(QStringLiteral("config")));
        m_env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    }

    // Window B opens first and stays open; window A opens, works and
    // closes; then B works and closes. Steps are "A <command>" or "B <command>".
    void whatTheOtherWindowStoredStays_data() {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QList<Stored>>("stations");
        QTest::addColumn<int>("vcoKHz");
        QTest::newRow("A stores, B moves its slider")
            << QStringList{"A store 5 936 Radio Bremen", "A quit", "B slider 1500", "B quit"}
            << QList<Stored>{{5, "Radio Bremen", 936}} << 1500;
        QTest::newRow("each stores in a memory of its own")
            << QStringList{"A store 5 936 Radio Bremen", "A slider 1200", "A quit",
                           "B store 6 153 Deutschlandfunk", "B quit"}
            << QList<Stored>{{5, "Radio Bremen", 936}, {6, "Deutschlandfunk", 153}} << 1200;
        QTest::newRow("B stores over A's memory later")
            << QStringList{"A store 5 936 Radio Bremen", "A quit", "B store 5 873 AFN", "B quit"}
            << QList<Stored>{{5, "AFN", 873}} << 955;
    }

    void whatTheOtherWindowStoredStays() {
        QFETCH(QStringList, steps);
        QFETCH(QList<Stored>, stations);
        QFETCH(int, vcoKHz);
        Window a;
        Window b;
        QVERIFY(b.start(m_env));
        QVERIFY(a.start(m_env));
        for (const QString &step : steps) {
            Window &window = step.startsWith(u'A') ? a : b;
            const QString command = step.mid(2);
            if (command == QLatin1String("quit")) {
                QCOMPARE(window.quit(), 0);
                const QString errors = window.errors();
                QVERIFY2(!errors.contains(QStringLiteral("not remembered")), qPrintable(errors));
            } else {
                QVERIFY2(window.send(command), qPrintable(step));
            }
        }

        const SettingsFile settings = SettingsFile::Read(settingsPath());
        QCOMPARE(settings.state(), SettingsFile::State::Read);
        const RememberedRead read = ReadRememberedState(settings);
        QCOMPARE(read.problems, QStringList{});
        QCOMPARE(read.state.vcoKHz, vcoKHz);
        int used = 0;
        for (const StationRecord &record : read.state.records) {
            used += record.empty() ? 0 : 1;
        }
        QCOMPARE(used, int(stations.size()));
        for (const Stored &s : stations) {
            QCOMPARE(read.state.records.at(std::size_t(s.memory - 1)),
                     (StationRecord{s.name, s.kHz}));
            QVERIFY(settings.text().contains(
                QStringLiteral("records\\%1\\name=%2").arg(s.memory).arg(s.name).toUtf8()));
        }
        // The lock goes with each save.
        QCOMPARE(QDir(QFileInfo(settingsPath()).path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("plltuner.conf")});
    }

    // While another program holds the lock, a save waits for it, and in the
    // end saves nothing rather than write over that program's save.
    void aSaveWaitsForTheLock() {
        Window a;
        QVERIFY(a.start(m_env));
        QVERIFY(a.send(QStringLiteral("store 5 936 Radio Bremen")));
        QCOMPARE(a.quit(), 0);
        const QByteArray saved = readFile(settingsPath());
        QVERIFY(saved.contains("Radio Bremen"));

        Window b;
        QVERIFY(b.start(m_env));
        QLockFile held(settingsPath() + QStringLiteral(".lock"));
        QVERIFY(held.tryLock(0));
        QVERIFY(b.send(QStringLiteral("slider 1500")));
        QCOMPARE(b.quit(), 0);
        QVERIFY2(b.errors().contains(QStringLiteral("another program has held its lock")),
                 qPrintable(b.errors()));
        QCOMPARE(readFile(settingsPath()), saved);
    }
};

QTEST_GUILESS_MAIN(TestTwoWindows)
#include "tst_twowindows.moc"
