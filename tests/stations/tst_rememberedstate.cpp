// SPDX-License-Identifier: GPL-3.0-or-later

// The remembered window state in the settings file: what is saved reads back
// the same; a value that does not read or lies outside its control's range
// is reported and takes its design value while the others are read; a state
// without a version, or from a later one, is not used, and a later one is
// not saved over; the keys of other parts stay.
#include "core/SettingsFile.h"
#include "stations/RememberedState.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A state with every value away from its design value.
TRememberedState leftState() {
    // Values that are numbers in the file are kept here as plain ints, except the IF, which is
    // text: "10700" becomes the number 10700 through ifKHz(), and chip 2 becomes Lm7001 through
    // synthChip(). A field added to the state needs a value here that differs from its default, or
    // the round trip cannot show that it is saved.
    TRememberedState s;
    s.vcoKHz = 1157;
    s.ifText = QStringLiteral("10700");
    s.chip = 2;
    s.clockRate = 3;
    s.saaRange = 2;
    s.saaStep = 2;
    s.saaChargePump = 5;
    s.saaTestOutput = 4;
    s.saaPhaseDetector = 1;
    s.saaSb2 = false;
    s.saaSla = false;
    s.saaBrm = false;
    s.lmReference = 8;
    s.lmBand = 13;
    s.lmAmFm = 2;
    s.tuneAtStart = true;
    // Indexes count from 0 here and from 1 in the file: records[0] is stations/records/1, and
    // records[127], set below, is the last one of the 128 that are written.
    s.records[0] = {QStringLiteral("Deutschlandfunk"), 153};
    // Blanks at both ends, a comma, quotes and a semicolon are what a settings file may trim or
    // split at, so the name shows that the writing quotes them. The negative frequency must come
    // back as well: a record's number is not held to a tuning range.
    s.records[2] = {QStringLiteral("  blanks, and \"quotes\"; too "), -5};
    // The last place, a letter outside ASCII and the largest 32-bit int, together in one record.
    s.records[127] = {QStringLiteral("Sender M\u00fcnchen"), 2147483647};
    s.listFile = QStringLiteral("/home/me/Listen/radiosta neu.txt");
    s.listEncoding = ListEncoding::Windows1252;
    // A button's face is optional. Here the first and the last of the buttons have one, and the
    // others, left unset, must read back as unset.
    s.buttons[0] = MemoryButtonFace{QStringLiteral("153"), QStringLiteral("Deutschlandfunk")};
    // A face with an empty hint is still a face and must not read back as a button without one.
    s.buttons[63] = MemoryButtonFace{QStringLiteral("0"), QString()};
    return s;
}

} // namespace

class TestRememberedState : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_config;
    // The folder plltuner is not there after init(). Saving creates it; a test that writes the
    // file by hand must make the folder first.
    QString settingsPath() const {
        return m_config->filePath(QStringLiteral("plltuner/plltuner.conf"));
    }

  private slots:
    // Qt Test calls this before each test function and again before each data row, so no row sees
    // the file of the row before.
    void init() {
        // Assigning the new folder destroys the previous one, and QTemporaryDir then removes its
        // files.
        m_config = std::make_unique<QTemporaryDir>();
        QVERIFY(m_config->isValid());
        // ReadRememberedState() and SaveRememberedState() take no path, so the environment is what
        // leads them to this folder. Without this line the tests would work on the settings of
        // whoever runs them.
        qputenv("XDG_CONFIG_HOME", m_config->path().toLocal8Bit());
    }

    void nothingRememberedIsTheDesignState() {
        const RememberedRead read = ReadRememberedState();
        // A first start is no error: nothing is found, nothing is reported, and saving is allowed.
        QVERIFY(!read.found);
        QVERIFY(read.maySave);
        QVERIFY(read.problems.isEmpty());
        QCOMPARE(read.state, TRememberedState{});
        QCOMPARE(read.state.ifKHz(), 455);
        QCOMPARE(read.state.synthChip(), SynthChip::Saa1057);
    }

    void whatIsSavedReadsBackTheSame() {
        // SaveRememberedState() returns its complaint as text; comparing with QString() asks that
        // there is none.
        QCOMPARE(SaveRememberedState(leftState()), QString());
        const RememberedRead read = ReadRememberedState();
        QVERIFY(read.found);
        QVERIFY2(read.problems.isEmpty(), qPrintable(read.problems.join(u'\n')));
        QCOMPARE(read.state, leftState());
        QCOMPARE(read.state.ifKHz(), 10700);
        QCOMPARE(read.state.synthChip(), SynthChip::Lm7001);
        // The text of the file is checked too, since a round trip alone would also pass if writer
        // and reader changed their keys together, and files saved earlier would then no longer
        // read. On disk the parts of an array key are joined with backslashes, while SettingsFile
        // names the same key stations/records/1/kHz.
        const QByteArray text = readFile(settingsPath());
        QVERIFY2(text.contains("[window]\n") && text.contains("\nversion=1\n") &&
                     text.contains("[stations]\n") && text.contains("records\\1\\kHz=153\n") &&
                     text.contains("records\\size=128\n"),
                 text.constData());
    }

    // The port's and the wirings' keys, and a key of a later version's
    // state, stay as they were.
    void otherKeysStay() {
        QVERIFY(QDir().mkpath(m_config->filePath(QStringLiteral("plltuner"))));
        // The key waterfallRows stands in the state's own section but does not belong to the
        // state, so saving may not clear the section and write it anew.
        writeFile(settingsPath(), "[port]\ndevice=/dev/ttyUSB7\nsimulate=false\n\n"
                                  "[window]\nwaterfallRows=250\nversion=1\n");
        QCOMPARE(SaveRememberedState(leftState()), QString());
        const SettingsFile settings = SettingsFile::Read(settingsPath());
        QCOMPARE(settings.value(QStringLiteral("port/device")), QStringLiteral("/dev/ttyUSB7"));
        QCOMPARE(settings.value(QStringLiteral("window/waterfallRows")), QStringLiteral("250"));
        QCOMPARE(ReadRememberedState().state, leftState());
    }

    // Each row gives one key with its bad value and the whole message expected for it. The key
    // must be one that the test below can map to a member.
    void anUnusableValueTakesItsDesignValue_data() {
        QTest::addColumn<QByteArray>("line"); // in [window] or [stations]
        QTest::addColumn<QString>("problem");
        // The saved value is 5 and the design value 1, so falling back to 1 can be told from
        // keeping what was saved.
        QTest::newRow("selector beyond its range")
            << QByteArray("window/saaChargePump=9")
            << "window/saaChargePump is '9', not a whole number from 1 to 5: the design value 1 "
               "is used.";
        QTest::newRow("slider below 0") << QByteArray("window/vcoKHz=-1")
                                        << "window/vcoKHz is '-1', not a whole number from 0 to "
                                           "30455: the design value 955 is used.";
        QTest::newRow("chip as a word") << QByteArray("window/chip=LM7001")
                                        << "window/chip is 'LM7001', not a whole number from 1 to "
                                           "2: the design value 1 is used.";
        QTest::newRow("IF not a number") << QByteArray("window/ifKHz=455 kHz")
                                         << "window/ifKHz is '455 kHz', not a whole number: the "
                                            "design value 455 is used.";
        // Booleans are the words true and false; a 1 is not taken for true.
        QTest::newRow("box neither true nor false")
            << QByteArray("window/saaSla=1")
            << "window/saaSla is '1', neither true nor false: the design value true is used.";
        QTest::newRow("encoding unknown")
            << QByteArray("stations/listEncoding=latin9")
            << "stations/listEncoding is 'latin9', neither utf-8 nor windows-1252: utf-8 is used.";
        QTest::newRow("frequency not a number")
            << QByteArray("stations/records/1/kHz=153kHz")
            << "stations/records/1/kHz is '153kHz', not a whole number: record 1 stays empty.";
        // With 41 characters the name is one over the limit. The whole record is dropped, its good
        // frequency 153 included.
        QTest::newRow("name too long")
            << QByteArray("stations/records/1/name=" + QByteArray(41, 'n'))
            << "stations/records/1/name has 41 characters, more than 40: record 1 stays empty.";
        // The caption of 12 is over its limit of 11, while the hint saved by leftState() has 15
        // characters and would fit into 64. One bad half costs the button both.
        QTest::newRow("caption too long")
            << QByteArray("stations/buttons/1/caption=" + QByteArray(12, '9'))
            << "stations/buttons/1 has a caption of 12 or a hint of 15 characters, more than 11 or "
               "64: the button keeps its design caption and hint.";
    }

    void anUnusableValueTakesItsDesignValue() {
        QFETCH(QByteArray, line);
        QFETCH(QString, problem);
        QCOMPARE(SaveRememberedState(leftState()), QString());
        // The value replaced by hand, as a damaged file would hold it.
        SettingsFile settings = SettingsFile::Read(settingsPath());
        // The row is cut at its first '=': "window/saaChargePump=9" gives the key
        // window/saaChargePump and the value 9.
        const qsizetype equals = line.indexOf('=');
        settings.setValue(QString::fromUtf8(line.left(equals)),
                          QString::fromUtf8(line.mid(equals + 1)));
        QCOMPARE(settings.save(), QString());

        const RememberedRead read = ReadRememberedState();
        // Comparing the whole list also proves that the values left intact raise no message.
        QCOMPARE(read.problems, QStringList{problem});
        // Only that value is lost: the others read as saved.
        TRememberedState expected = leftState();
        const TRememberedState design;
        const QString key = QString::fromUtf8(line.left(equals));
        // The tables pair a key with a pointer to its member, so an int or bool field that is
        // listed there needs no branch of its own here.
        for (const RememberedInt &field : RememberedInts()) {
            if (key == QLatin1String(field.key)) {
                expected.*field.member = design.*field.member;
            }
        }
        for (const RememberedBool &field : RememberedBools()) {
            if (key == QLatin1String(field.key)) {
                expected.*field.member = design.*field.member;
            }
        }
        // The IF is stored under ifKHz but kept in ifText, so its design value is put back by
        // hand.
        if (key == QLatin1String("window/ifKHz")) {
            expected.ifText = design.ifText;
        } else if (key.startsWith(QLatin1String("stations/records/1/"))) {
            expected.records[0] = {};
        } else if (key == QLatin1String("stations/listEncoding")) {
            expected.listEncoding = ListEncoding::Utf8;
        } else if (key.startsWith(QLatin1String("stations/buttons/1/"))) {
            // Reset means no face of its own, which is how the button keeps its design caption and
            // hint.
            expected.buttons[0].reset();
        }
        QCOMPARE(read.state, expected);
        QVERIFY(read.maySave);
    }

    void aStateWithoutVersionIsNotUsed() {
        QCOMPARE(SaveRememberedState(leftState()), QString());
        SettingsFile settings = SettingsFile::Read(settingsPath());
        settings.remove(QStringLiteral("window/version"));
        QCOMPARE(settings.save(), QString());
        const RememberedRead read = ReadRememberedState();
        QCOMPARE(read.state, TRememberedState{});
        QCOMPARE(read.problems,
                 QStringList{QStringLiteral("The window's state in %1 has no version "
                                            "(window/version is ''): the window opens in its "
                                            "design state.")
                                 .arg(settingsPath())});
        // Unlike a state from a later version, one without a version may be replaced by the next
        // save.
        QVERIFY(read.maySave);
    }

    void aLaterVersionsStateIsNeitherUsedNorSavedOver() {
        QCOMPARE(SaveRememberedState(leftState()), QString());
        SettingsFile settings = SettingsFile::Read(settingsPath());
        settings.setValue(QStringLiteral("window/version"), QStringLiteral("2"));
        QCOMPARE(settings.save(), QString());
        // Taken after the version is changed, so that the comparison at the end covers just the
        // refused save.
        const QByteArray before = readFile(settingsPath());

        const RememberedRead read = ReadRememberedState();
        QCOMPARE(read.state, TRememberedState{});
        QVERIFY(!read.maySave);
        const QString problem =
            QStringLiteral("The window's state in %1 was written by a later version of the "
                           "program (window/version 2, this one knows 1): the window opens in its "
                           "design state, and this run does not save over it.")
                .arg(settingsPath());
        QCOMPARE(read.problems, QStringList{problem});
        // Saving looks at the file itself and does not rely on the caller having heeded maySave.
        // Its answer is its own sentence followed by the text the reading gave.
        QCOMPARE(SaveRememberedState(TRememberedState{}),
                 QStringLiteral("The window's state is not remembered for the next start. ") +
                     problem);
        QCOMPARE(readFile(settingsPath()), before);
    }

    // A settings file that is no settings file: the design state, and the
    // reason, which names the file.
    void aSpoiltFileGivesTheDesignState() {
        QVERIFY(QDir().mkpath(m_config->filePath(QStringLiteral("plltuner"))));
        // The section's closing bracket is left out, so the file as a whole does not parse. The
        // good vcoKHz line after it is not used either.
        writeFile(settingsPath(), "[window\nvcoKHz=1157\n");
        const RememberedRead read = ReadRememberedState();
        QCOMPARE(read.state, TRememberedState{});
        QCOMPARE(read.problems.size(), 1);
        QVERIFY2(read.problems.first().startsWith(
                     QStringLiteral("The settings file %1 is ignored").arg(settingsPath())),
                 qPrintable(read.problems.first()));
    }
};

// This main creates a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(TestRememberedState)
#include "tst_rememberedstate.moc"
