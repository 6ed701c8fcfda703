// SPDX-License-Identifier: GPL-3.0-or-later

// Gqrx bookmarks and CHIRP CSV files, read as those programs write them
// (hand-made here from their published column lists), checked for the
// receiver the way the window would tune them, and written back.
#include "stations/Bookmarks.h"
#include "support/TestFiles.h"

#include <QTest>

namespace {

// A Gqrx bookmarks.csv as Gqrx writes it (tests/data/gqrx/bookmarks.csv):
// the tag section, an empty line, the header comment and one bookmark a
// line, padded with blanks.
const QByteArray GqrxFile = readFile(QStringLiteral(PLLTUNER_TEST_DATA "/gqrx/bookmarks.csv"));

// A CHIRP CSV file with the full published header, a comment, a name in
// quotes holding a comma, and the frequency in MHz in the forms CHIRP reads.
const QByteArray ChirpFile =
    "\xEF\xBB\xBF# exported for the shack\r\n"
    "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,"
    "RxDtcsCode,CrossMode,Mode,TStep,Skip,Power,Comment,URCALL,RPT1CALL,RPT2CALL,DVCODE\r\n"
    "1,DLF,0.153000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,AM,9.00,,50W,,,,,\r\n"
    "2,\"Radio \"\"Eins\"\", Berlin\",0.990,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,AM,9.00,,"
    "50W,,,,,\r\n"
    "3,Two metres,145.500000,,0.600000,,88.5,88.5,023,NN,023,Tone->Tone,FM,12.50,,50W,,,,,\r\n"
    "4,Half a kHz,1.0005,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,AM,5.00,,50W,,,,,\r\n"
    "5,Short row,7.2\r\n"
    "6,No frequency,,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,AM,5.00,,50W,,,,,\r\n"
    "7,Spelt out,6.07 MHz,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,AM,5.00,,50W,,,,,\r\n"
    "8,In kHz,9410 kHz,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,AM,5.00,,50W,,,,,\r\n"
    "9,Seven decimals,1.0000001,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,AM,5.00,,50W,,,,,\r\n";

// With an IF of 455 kHz the VCO runs 455 kHz above the receiver frequency. The SAA1057 takes a VCO
// of 512 to 32767 kHz, so a station passes from 57 to 32312 kHz; the expected messages quote these
// figures.
const ReceiverCheck Saa455{455, SynthChip::Saa1057};

// The 21 column names have no line end, so a test can join header and rows with CR LF or with a
// single CR. A row with fewer columns than this is skipped.
const QByteArray ChirpHeader =
    "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,"
    "RxDtcsCode,CrossMode,Mode,TStep,Skip,Power,Comment,URCALL,RPT1CALL,RPT2CALL,DVCODE";

// A CHIRP row of all 21 columns.
QByteArray chirpRow(const QByteArray &location, const QByteArray &name, const QByteArray &mhz) {
    // The name goes in raw, without quotes being added or doubled, so a caller can open a quote in
    // it and leave it open. After the MHz come 18 more fields, the last five of them empty.
    return location + ',' + name + ',' + mhz +
           ",,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,AM,9.00,,50W,,,,,";
}

// The stations as list lines, "name,kHz", for a readable comparison.
QStringList lines(const QList<StationRecord> &stations) {
    QStringList out;
    for (const StationRecord &s : stations) {
        out << s.Name + u',' + QString::number(s.FrequencyKHz);
    }
    return out;
}

QList<StationRecord> records(std::initializer_list<std::pair<const char *, int>> rows) {
    QList<StationRecord> out;
    for (const auto &[name, kHz] : rows) {
        // The names are read as UTF-8, which the umlauts in this source need. fromUtf8() copies
        // the bytes, so a pointer into a temporary is enough as long as it lives through the call.
        out << StationRecord{QString::fromUtf8(name), kHz};
    }
    return out;
}

} // namespace

// The import tests take one road: ReadBookmarks() tells the format from the bytes or returns
// nothing, then ImportBookmarks() turns the entries into stations for one IF and chip. An entry
// ends up in stations or, with its line number and reason, in skipped. A note goes with a station
// taken under a changed name, or with the file as a whole. WriteBookmarks() goes the other way,
// and the last test joins the two.
class TestBookmarks : public QObject {
    Q_OBJECT

  private slots:
    void gqrxFileAsGqrxWritesIt() {
        const std::optional<BookmarkFile> file = ReadBookmarks(GqrxFile);
        QVERIFY(file);
        QCOMPARE(file->format, BookmarkFormat::Gqrx);
        const StationImport import =
            ImportBookmarks(*file, QStringLiteral("bookmarks.csv"), Saa455);
        // An entry counts whether it is taken or not: the six are the three stations and the three
        // skipped lines below.
        QCOMPARE(import.entries, 6);
        // The file holds Hz, the stations kHz. The comma in the second name became ';' because a
        // comma separates name and frequency in a line of the station list.
        QCOMPARE(import.stations, records({{"Deutschlandfunk", 153},
                                           {"WINS New York; NY", 702},
                                           {"Radio Pacific", 6000}}));
        QCOMPARE(import.skipped,
                 (QStringList{
                     "bookmarks.csv, line 8: \"FT8 20 m\" skipped: 14074500 Hz is off the "
                     "whole-kHz grid",
                     "bookmarks.csv, line 9: \"FM station\" skipped: receiver 100000 kHz: VCO "
                     "100455 kHz does not fit the SAA1057's divider (512 to 32767 kHz: receiver "
                     "57 to 32312 kHz at IF 455)",
                     "bookmarks.csv, line 10 skipped: 3 fields, a bookmark has 5",
                 }));
        // A changed name is a note and not a skip: the station is in the list above, and the note
        // quotes its name as the file has it.
        QCOMPARE(import.notes, QStringList{"bookmarks.csv, line 7: the name \"WINS New York, NY\": "
                                           "its commas became ';'"});
    }

    void chirpFileWithTheFullHeader() {
        // The bytes start with a UTF-8 byte order mark and a comment line, and the format has to
        // be recognised past both.
        const std::optional<BookmarkFile> file = ReadBookmarks(ChirpFile);
        QVERIFY(file);
        QCOMPARE(file->format, BookmarkFormat::Chirp);
        const StationImport import = ImportBookmarks(*file, QStringLiteral("chirp.csv"), Saa455);
        QCOMPARE(import.entries, 9);
        // A plain figure is MHz, so 0.990 becomes 990 kHz. A unit written out is followed: 6.07
        // MHz gives 6070, and 9410 kHz stays 9410.
        QCOMPARE(import.stations, records({{"DLF", 153},
                                           {"Radio \"Eins\"; Berlin", 990},
                                           {"Spelt out", 6070},
                                           {"In kHz", 9410}}));
        QCOMPARE(import.skipped,
                 (QStringList{
                     "chirp.csv, line 5: \"Two metres\" skipped: receiver 145500 kHz: VCO 145955 "
                     "kHz does not fit the SAA1057's divider (512 to 32767 kHz: receiver 57 to "
                     "32312 kHz at IF 455)",
                     "chirp.csv, line 6: \"Half a kHz\" skipped: 1000500 Hz is off the whole-kHz "
                     "grid",
                     "chirp.csv, line 7 skipped: 3 columns, the header has 21",
                     "chirp.csv, line 8: \"No frequency\" skipped: no frequency",
                     "chirp.csv, line 11: \"Seven decimals\" skipped: '1.0000001' is not a "
                     "frequency in MHz",
                 }));
    }

    // The IF and the chip decide, as for a memory button: the LM7001's word
    // carries a VCO of 0 to 1023 kHz.
    void eachStationIsCheckedForTheChipAtTheIf_data() {
        // The chip is kept as an int in the table and cast back to SynthChip in the test. The
        // stations that decide are those at 153, 702 and 6000 kHz.
        QTest::addColumn<int>("ifKHz");
        QTest::addColumn<int>("chip");
        QTest::addColumn<QStringList>("taken");
        QTest::newRow("SAA1057 at 455")
            << 455 << int(SynthChip::Saa1057)
            << QStringList{"Deutschlandfunk", "WINS New York; NY", "Radio Pacific"};
        // 153 + 455 = 608 fits into 1023, 702 + 455 = 1157 does not.
        QTest::newRow("LM7001 at 455")
            << 455 << int(SynthChip::Lm7001) << QStringList{"Deutschlandfunk"};
        // Without an IF the VCO is the station's own frequency: 702 now fits, 6000 still does not.
        QTest::newRow("LM7001 at 0")
            << 0 << int(SynthChip::Lm7001) << QStringList{"Deutschlandfunk", "WINS New York; NY"};
        QTest::newRow("SAA1057 at 10700")
            << 10700 << int(SynthChip::Saa1057)
            << QStringList{"Deutschlandfunk", "WINS New York; NY", "Radio Pacific"};
        // 702 + 30000 = 30702 fits, 6000 + 30000 = 36000 is beyond 32767.
        QTest::newRow("SAA1057 at 30000") << 30000 << int(SynthChip::Saa1057)
                                          << QStringList{"Deutschlandfunk", "WINS New York; NY"};
    }

    void eachStationIsCheckedForTheChipAtTheIf() {
        QFETCH(int, ifKHz);
        QFETCH(int, chip);
        QFETCH(QStringList, taken);
        const StationImport import = ImportBookmarks(
            *ReadBookmarks(GqrxFile), QStringLiteral("b.csv"), {ifKHz, SynthChip(chip)});
        QStringList names;
        for (const StationRecord &s : import.stations) {
            names << s.Name;
        }
        QCOMPARE(names, taken);
        // The file has six entries, so what a chip does not take has to turn up in skipped and may
        // not vanish.
        QCOMPARE(import.skipped.size(), 6 - taken.size());
    }

    void sixtyFourAtMost() {
        QByteArray text = "# Frequency ; Name ; Modulation ; Bandwidth ; Tags\n";
        for (int i = 1; i <= 70; ++i) {
            text += QByteArray::number(500000 + 1000 * i) + "; S" + QByteArray::number(i) +
                    "; AM; 10000; \n";
        }
        const StationImport import =
            ImportBookmarks(*ReadBookmarks(text), QStringLiteral("b.csv"), Saa455);
        QCOMPARE(import.stations.size(), 64);
        QCOMPARE(import.stations.last(), (StationRecord{QStringLiteral("S64"), 564}));
        QCOMPARE(import.skipped.size(), 6);
        QCOMPARE(import.skipped.first(),
                 QStringLiteral("b.csv, line 66: \"S65\" skipped: beyond the 64 memories"));
    }

    void longNamesAreCutAsTheListLoadCutsThem() {
        const QByteArray name(45, 'x');
        // There is no header here: one line with the five fields is enough for the text to be read
        // as Gqrx.
        const StationImport import =
            ImportBookmarks(*ReadBookmarks("1000000; " + name + "; AM; 10000; \n"),
                            QStringLiteral("b.csv"), Saa455);
        QCOMPARE(import.stations, records({{QByteArray(40, 'x').constData(), 1000}}));
        QVERIFY(import.skipped.isEmpty());
        QCOMPARE(import.notes, QStringList{QStringLiteral("b.csv, line 1: the name \"%1\": cut to "
                                                          "40 characters")
                                               .arg(QString::fromLatin1(name))});
    }

    // Nothing goes without a word: rows a quote took in, a file in another
    // encoding, a figure too large to be a frequency, a name cut inside a
    // character, and line ends of a single CR.
    void whatAnImportDropsIsSaid_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("stations");
        QTest::addColumn<QStringList>("skipped");
        QTest::addColumn<QStringList>("notes");
        const QByteArray gqrxHeader = "# Frequency ; Name ; Modulation ; Bandwidth ; Tags\n";
        QTest::newRow("CHIRP, a quote never closed in row 2 takes rows 3 to 5")
            << ChirpHeader + "\r\n" + chirpRow("1", "\"Radio X", "0.873000") + "\r\n" +
                   chirpRow("2", "DLF", "0.153000") + "\r\n" + chirpRow("3", "AFN", "0.873000") +
                   "\r\n" + chirpRow("4", "RB", "0.936000") + "\r\n"
            << QStringList{}
            << QStringList{"c.csv, line 2 skipped: a quote in it is never closed, so lines 3 to 5 "
                           "went into its field and are skipped with it"}
            << QStringList{};
        QTest::newRow("CHIRP, a quote closed two rows on")
            << ChirpHeader + "\r\n" + chirpRow("1", "\"Radio X", "0.873000") + "\r\n" +
                   chirpRow("2", "DLF", "0.153000") + "\r\n" + "3,AFN\",0.873000\r\n" +
                   chirpRow("4", "RB", "0.936000") + "\r\n"
            << QStringList{"RB,936"}
            << QStringList{"c.csv, line 2 skipped: 3 columns, the header has 21; a quoted field "
                           "runs on over lines 3 to 4, which are skipped with it"}
            << QStringList{};
        // The byte FC cannot stand in UTF-8 text, so the file is read as Windows-1252. The note
        // concerns the whole file and has no line number.
        QTest::newRow("Gqrx in Latin-1")
            << gqrxHeader + "      801000; M\xFCnchen ; AM ; 10000 ; \n"
            << QStringList{QStringLiteral("München,801")} << QStringList{}
            << QStringList{"c.csv is not UTF-8 text: it was read as Windows-1252 (Latin-1), as "
                           "files saved on Windows often are"};
        // In Hz this figure and the one in the next row go past the 9.2 * 10^18 or so that a
        // signed 64-bit integer holds. Converting without a check could overflow into a frequency
        // that looks real.
        QTest::newRow("CHIRP, 999999999999999999 kHz")
            << ChirpHeader + "\r\n" + chirpRow("1", "Huge", "999999999999999999 kHz") + "\r\n"
            << QStringList{}
            << QStringList{"c.csv, line 2: \"Huge\" skipped: '999999999999999999 kHz' is too "
                           "large for a frequency"}
            << QStringList{};
        QTest::newRow("CHIRP, 99999999999999 MHz")
            << ChirpHeader + "\r\n" + chirpRow("1", "Huge", "99999999999999") + "\r\n"
            << QStringList{}
            << QStringList{"c.csv, line 2: \"Huge\" skipped: '99999999999999' is too large for "
                           "a frequency"}
            << QStringList{};
        const QByteArray x39(39, 'x');
        // The emoji takes two UTF-16 units. After 39 x a cut at 40 would keep its first unit
        // alone, half a character, so the name ends at 39.
        QTest::newRow("Gqrx, a name cut inside an emoji")
            << gqrxHeader + "1000000; " + x39 + "\xF0\x9F\x93\xBB FM; AM; 10000; \n"
            << QStringList{QString::fromLatin1(x39) + QStringLiteral(",1000")} << QStringList{}
            << QStringList{QStringLiteral("c.csv, line 2: the name \"%1\U0001F4FB FM\": cut to "
                                          "40 characters")
                               .arg(QString::fromLatin1(x39))};
        // chopped(1) takes the LF off the header; with it the row would test a file of mixed line
        // ends.
        QTest::newRow("Gqrx with CR line ends")
            << QByteArray("# Tag name ; color\rUntagged ; #c0c0c0\r\r") + gqrxHeader.chopped(1) +
                   "\r153000; DLF; AM; 10000; Untagged\r873000; AFN; AM; 10000; Untagged\r"
            << QStringList{"DLF,153", "AFN,873"} << QStringList{} << QStringList{};
        QTest::newRow("CHIRP with CR line ends")
            << ChirpHeader + "\r" + chirpRow("1", "DLF", "0.153000") + "\r2,Short,7.2\r" +
                   chirpRow("3", "AFN", "0.873000") + "\r"
            << QStringList{"DLF,153", "AFN,873"}
            << QStringList{"c.csv, line 3 skipped: 3 columns, the header has 21"} << QStringList{};
    }

    void whatAnImportDropsIsSaid() {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, stations);
        QFETCH(QStringList, skipped);
        QFETCH(QStringList, notes);
        const std::optional<BookmarkFile> file = ReadBookmarks(bytes);
        QVERIFY(file);
        const StationImport import = ImportBookmarks(*file, QStringLiteral("c.csv"), Saa455);
        QCOMPARE(lines(import.stations), stations);
        QCOMPARE(import.skipped, skipped);
        QCOMPARE(import.notes, notes);
        // The empty check comes first because back() needs at least one character.
        for (const StationRecord &s : import.stations) {
            QVERIFY(!s.Name.isEmpty() && !s.Name.back().isHighSurrogate());
        }
    }

    void neitherFormat_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("a station list") << QByteArray("Deutschlandfunk,153\r\nAFN,873\r\n");
        QTest::newRow("empty") << QByteArray();
        // The length is given because the bytes include NULs, at which the constructor would
        // otherwise stop. The literal is split after 7f, since the E would count as a further hex
        // digit.
        QTest::newRow("binary") << QByteArray("\x7f"
                                              "ELF\0\0\1",
                                              7);
        // Location and Name alone do not make a CHIRP header, and in the next row RX Freq does not
        // pass for Frequency.
        QTest::newRow("CSV without a Frequency column")
            << QByteArray("Location,Name,Mode\n1,DLF,AM\n");
        QTest::newRow("CSV of another program") << QByteArray("Name,RX Freq,TX Freq\nA,1,1\n");
    }

    void neitherFormat() {
        QFETCH(QByteArray, bytes);
        QVERIFY(!ReadBookmarks(bytes));
    }

    void gqrxExportAsGqrxWritesIt() {
        // Gqrx separates its fields with ';', so a ';' in a name is written as ',', the reverse of
        // the import. 153 kHz goes out as 153000 Hz, and lines end in LF.
        QCOMPARE(
            WriteBookmarks(records({{"Deutschlandfunk", 153}, {"A;B", 702}}), BookmarkFormat::Gqrx),
            QByteArray("# Tag name          ;  color\n"
                       "Untagged            ; #c0c0c0\n"
                       "\n"
                       "# Frequency ; Name                     ; Modulation          ;  "
                       "Bandwidth; Tags\n"
                       "      153000; Deutschlandfunk          ; AM                  ;      "
                       "10000; Untagged\n"
                       "      702000; A,B                      ; AM                  ;      "
                       "10000; Untagged\n"));
    }

    void chirpExportAsChirpWritesIt() {
        // Locations count from 1, and MHz have six decimals, so 30000 kHz is 30.000000. A name
        // holding quotes is quoted with its own doubled. Lines end in CR LF, unlike the Gqrx
        // export.
        QCOMPARE(WriteBookmarks(records({{"Deutschlandfunk", 153}, {"Say \"hi\"", 30000}}),
                                BookmarkFormat::Chirp),
                 QByteArray("Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,"
                            "DtcsCode,DtcsPolarity,RxDtcsCode,CrossMode,Mode,TStep,Skip,Power,"
                            "Comment,URCALL,RPT1CALL,RPT2CALL,DVCODE\r\n"
                            "1,Deutschlandfunk,0.153000,,0.000000,,88.5,88.5,023,NN,023,"
                            "Tone->Tone,AM,1.00,,50W,,,,,\r\n"
                            "2,\"Say \"\"hi\"\"\",30.000000,,0.000000,,88.5,88.5,023,NN,023,"
                            "Tone->Tone,AM,1.00,,50W,,,,,\r\n"));
    }

    void exportImportedAgainGivesTheSameStations_data() {
        QTest::addColumn<int>("format");
        QTest::newRow("gqrx") << int(BookmarkFormat::Gqrx);
        QTest::newRow("chirp") << int(BookmarkFormat::Chirp);
    }

    void exportImportedAgainGivesTheSameStations() {
        QFETCH(int, format);
        // These stations sit on the limits: 57 and 32312 kHz are the ends of the range at IF 455,
        // the West Indies name has exactly 40 characters, and one name is empty. The ';' goes out
        // as ',' in the Gqrx file and has to come back as ';'.
        const QList<StationRecord> stations =
            records({{"Deutschlandfunk", 153},
                     {"Österreich 1; Wien", 1476},
                     {"", 603},
                     {"Say \"hi\"", 9410},
                     {"Radio Paradise West Indies 50KW Kingstow", 32312},
                     {"Low", 57}});
        const std::optional<BookmarkFile> file =
            ReadBookmarks(WriteBookmarks(stations, BookmarkFormat(format)));
        QVERIFY(file);
        QCOMPARE(int(file->format), format);
        const StationImport import = ImportBookmarks(*file, QStringLiteral("x"), Saa455);
        QCOMPARE(import.stations, stations);
        // Notes are not compared, since a comma that turns back into ';' gives one.
        QVERIFY(import.skipped.isEmpty());
    }
};

// No widget is used, so a core application without a window system is enough.
QTEST_GUILESS_MAIN(TestBookmarks)
#include "tst_bookmarks.moc"
