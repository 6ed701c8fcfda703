// SPDX-License-Identifier: GPL-3.0-or-later

// The manual page (docs/plltuner.1.in) and --help name the same options,
// each with the same value, so that neither falls behind the other.

#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

namespace {

// Option name -> the name of its value, empty for none, in brackets when
// the value may be left out: "--port" -> "device", "--rigctl" -> "[port]".
using Options = QMap<QString, QString>;

QString describe(const Options &options) {
    QStringList names;
    for (auto it = options.begin(); it != options.end(); ++it) {
        names << (it.value().isEmpty() ? it.key() : it.key() + QLatin1Char(' ') + it.value());
    }
    return names.join(QStringLiteral(", "));
}

// The "Options:" block of --help: "  -h, --help  Displays ...",
// "  --port <device>  Serial device ...", "  --rigctl [port]  Serve ...";
// wrapped text is indented further.
Options helpOptions(const QString &help) {
    static const QRegularExpression entry(
        QStringLiteral(R"(^  ((?:-[\w-]+, )*-[\w-]+)(?: <([^>]+)>| (\[\w+\]))?(?:  |$))"));
    Options options;
    bool inOptions = false;
    for (const QString &line : help.split(QLatin1Char('\n'))) {
        if (line == QLatin1String("Options:")) {
            inOptions = true;
            continue;
        }
        const QRegularExpressionMatch m = entry.match(line);
        if (inOptions && m.hasMatch()) {
            for (const QString &name : m.captured(1).split(QStringLiteral(", "))) {
                options.insert(name, m.captured(2) + m.captured(3));
            }
        }
    }
    return options;
}

// A roff line as it reads: ".BR \-h \", \" \-\-help" -> "-h, --help". The
// alternating font macros (.BR, .BI, ...) join their arguments without
// spaces, .B and .I with them.
QString roffText(const QString &line) {
    QStringList arguments;
    QString macro;
    QString text = line;
    if (line.startsWith(QLatin1Char('.'))) {
        const qsizetype space = line.indexOf(QLatin1Char(' '));
        macro = line.left(space);
        text = space < 0 ? QString() : line.mid(space + 1);
    }
    QString current;
    bool quoted = false;
    bool started = false;
    for (const QChar c : text) {
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
            started = true;
        } else if (c == QLatin1Char(' ') && !quoted) {
            if (started) {
                arguments << current;
            }
            current.clear();
            started = false;
        } else {
            current += c;
            started = true;
        }
    }
    if (started) {
        arguments << current;
    }
    static const QRegularExpression alternating(QStringLiteral(R"(^\.[BIR]{2}$)"));
    QString joined =
        arguments.join(alternating.match(macro).hasMatch() ? QString() : QStringLiteral(" "));
    static const QRegularExpression fontChange(QStringLiteral(R"(\\f[BIRP])"));
    joined.remove(fontChange);
    joined.replace(QStringLiteral("\\-"), QStringLiteral("-"));
    return joined;
}

// The tags of the OPTIONS section: ".TP" then "-h, --help", "--port device"
// or "--rigctl [port]" (an optional value).
Options manualOptions(const QString &page, QStringList *unreadTags) {
    static const QRegularExpression tag(
        QStringLiteral(R"(^((?:-[\w-]+, )*-[\w-]+)(?: (\w+|\[\w+\]))?$)"));
    Options options;
    bool inOptions = false;
    bool afterTp = false;
    for (const QString &line : page.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String(".SH "))) {
            inOptions = line == QLatin1String(".SH OPTIONS");
        } else if (inOptions && afterTp) {
            const QString text = roffText(line);
            const QRegularExpressionMatch m = tag.match(text);
            if (!m.hasMatch()) {
                *unreadTags << text;
            }
            for (const QString &name : m.captured(1).split(QStringLiteral(", "))) {
                options.insert(name, m.captured(2));
            }
        }
        afterTp = line == QLatin1String(".TP");
    }
    return options;
}

} // namespace

class TestManPage : public QObject {
    Q_OBJECT

    Options m_help;
    Options m_manual;

  private slots:
    void initTestCase() {
        // --help needs no display: run it the way a terminal without one would.
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
            env.remove(QString::fromLatin1(name));
        }
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(PLLTUNER_BINARY), {QStringLiteral("--help")});
        QVERIFY(program.waitForFinished(10000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        const QString help = QString::fromLocal8Bit(program.readAllStandardOutput());
        m_help = helpOptions(help);
        QVERIFY2(m_help.contains(QStringLiteral("--port")), qPrintable(help));

        QFile page(QStringLiteral(PLLTUNER_SOURCE_DIR "/docs/plltuner.1.in"));
        QVERIFY2(page.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(page.fileName()));
        QStringList unreadTags;
        m_manual = manualOptions(QString::fromUtf8(page.readAll()), &unreadTags);
        QVERIFY2(unreadTags.isEmpty(),
                 qPrintable(QStringLiteral("OPTIONS entries that name no option: ") +
                            unreadTags.join(QStringLiteral(" | "))));
    }

    void everyHelpOptionIsInTheManualPage() {
        Options missing;
        for (auto it = m_help.begin(); it != m_help.end(); ++it) {
            if (m_manual.value(it.key(), QStringLiteral("(absent)")) != it.value()) {
                missing.insert(it.key(), it.value());
            }
        }
        QVERIFY2(missing.isEmpty(),
                 qPrintable(QStringLiteral("--help has, the manual page lacks or names "
                                           "otherwise: ") +
                            describe(missing) + QStringLiteral("\nmanual page: ") +
                            describe(m_manual)));
    }

    void everyManualOptionIsInTheHelp() {
        Options extra;
        for (auto it = m_manual.begin(); it != m_manual.end(); ++it) {
            if (m_help.value(it.key(), QStringLiteral("(absent)")) != it.value()) {
                extra.insert(it.key(), it.value());
            }
        }
        QVERIFY2(extra.isEmpty(),
                 qPrintable(QStringLiteral("the manual page has, --help lacks or names "
                                           "otherwise: ") +
                            describe(extra) + QStringLiteral("\n--help: ") + describe(m_help)));
    }
};

QTEST_GUILESS_MAIN(TestManPage)
#include "tst_manpage.moc"
