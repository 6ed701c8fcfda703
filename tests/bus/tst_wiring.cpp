// SPDX-License-Identifier: GPL-3.0-or-later

// The wiring as a user writes it (--wiring, the settings file) and what it
// puts on the port's outputs for each level of DATA, CLB and DLEN.
#include "bus/CarrierLine.h"
#include "bus/SerialLines.h"
#include "bus/Wiring.h"

#include <QTest>

// Checks how wiring and carrier-line texts are parsed, written back and applied to port levels.
// Each slot ending in _data fills a table, and Qt Test runs the slot of the same name once per
// row, fetching columns by name, so the column names and types in both must agree. Parse yields an
// optional and fills an error string; a good text is followed through text(), a refused one
// through its message. The level tests then push every combination of the three bus lines through
// a wiring and back again. The slots share no state, so their order does not matter.
class TestWiring : public QObject {
    Q_OBJECT

  private slots:
    // The normal form is lower case, without spaces, in the order data, clb, dlen. The names cl
    // and ce are accepted for clb and dlen but are never written back, so a row using them expects
    // the other names.
    void goodWiringsReadInNormalForm_data() {
        QTest::addColumn<QString>("wiringText");
        QTest::addColumn<QString>("normal");
        QTest::newRow("the default") << "data=txd,clb=dtr,dlen=rts"
                                     << "data=txd,clb=dtr,dlen=rts";
        QTest::newRow("TTL, all inverted") << "data=~txd,clb=~dtr,dlen=~rts"
                                           << "data=~txd,clb=~dtr,dlen=~rts";
        QTest::newRow("any order, LM7001 names") << "ce=rts,data=txd,cl=dtr"
                                                 << "data=txd,clb=dtr,dlen=rts";
        QTest::newRow("DATA on DTR, one inverted") << "data=dtr,clb=~rts,dlen=txd"
                                                   << "data=dtr,clb=~rts,dlen=txd";
        QTest::newRow("spaces and capitals") << " DATA = ~ TxD , CLB=RTS, DLEN=dtr "
                                             << "data=~txd,clb=rts,dlen=dtr";
    }

    void goodWiringsReadInNormalForm() {
        QFETCH(QString, wiringText);
        QFETCH(QString, normal);
        QString error;
        const std::optional<Wiring> w = Wiring::Parse(wiringText, &error);
        QVERIFY2(w.has_value(), qPrintable(error));
        QCOMPARE(w->text(), normal);
        // Compares two optionals, so a second parse that failed would also fail here instead of
        // being dereferenced.
        QCOMPARE(Wiring::Parse(w->text()), w); // the normal form reads back the same
    }

    void badWiringsAreRefusedWithTheReason_data() {
        QTest::addColumn<QString>("wiringText");
        QTest::addColumn<QString>("reason");
        QTest::newRow("empty") << ""
                               << "no wiring given";
        QTest::newRow("a line used twice") << "data=txd,data=dtr,dlen=rts"
                                           << "data is given twice";
        // Aliases count as the same line: ce=rts collides with dlen=rts although the spellings
        // differ, and the message names both spellings. The repeated line is reported although
        // both entries name the same output.
        QTest::newRow("ce and dlen are one line") << "data=txd,clb=dtr,dlen=rts,ce=rts"
                                                  << "dlen is given twice ('dlen' and 'ce')";
        QTest::newRow("two lines on one output") << "data=txd,clb=txd,dlen=rts"
                                                 << "DATA and CLB are both on TxD";
        QTest::newRow("an unknown line") << "data=txd,clock=dtr,dlen=rts"
                                         << "'clock' is no bus line";
        QTest::newRow("an unknown output") << "data=txd,clb=dtr,dlen=rst"
                                           << "'rst' is no output";
        QTest::newRow("an input as output") << "data=cts,clb=dtr,dlen=rts"
                                            << "'cts' is an input";
        QTest::newRow("a missing line") << "data=txd,clb=dtr"
                                        << "no output for dlen";
        QTest::newRow("two missing lines") << "clb=dtr"
                                           << "no output for data and dlen";
        QTest::newRow("no output named") << "data,clb=dtr,dlen=rts"
                                         << "'data' is no line=output pair";
        QTest::newRow("an empty entry") << "data=txd,,clb=dtr,dlen=rts"
                                        << "'' is no line=output pair";
        // Only the tail of the message is pinned for this row, which works because the test looks
        // for the reason anywhere in the error.
        QTest::newRow("inverted twice") << "data=~~txd,clb=dtr,dlen=rts"
                                        << "is no output";
        QTest::newRow("inversion on the line") << "~data=txd,clb=dtr,dlen=rts"
                                               << "'~data' is no bus line";
    }

    void badWiringsAreRefusedWithTheReason() {
        QFETCH(QString, wiringText);
        QFETCH(QString, reason);
        QString error;
        QVERIFY(!Wiring::Parse(wiringText, &error));
        // A substring match leaves the rest of the message free to change; only the reason in the
        // row has to survive.
        QVERIFY2(error.contains(reason), qPrintable(error));
    }

    void presets() {
        QCOMPARE(Wiring::Rs232().text(), QStringLiteral("data=txd,clb=dtr,dlen=rts"));
        // A default-constructed Wiring equals the RS-232 preset. The test below and any code that
        // starts from Wiring() depend on that.
        QCOMPARE(Wiring(), Wiring::Rs232());
        QCOMPARE(Wiring::Ttl().text(), QStringLiteral("data=~txd,clb=~dtr,dlen=~rts"));
    }

    void twoLinesOnOneOutputCannotBeBuilt() {
        // Starts from the default connections, where CLB is already on DTR, and moves DLEN from
        // RTS to DTR. This reaches the duplicate check through FromConnections, without going
        // through the text parser.
        Wiring::Connections c = Wiring().connections();
        c[std::size_t(BusLine::Dlen)].output = SerialOutput::Dtr;
        QString error;
        QVERIFY(!Wiring::FromConnections(c, &error));
        QVERIFY2(error.contains(QStringLiteral("CLB and DLEN are both on DTR")), qPrintable(error));
    }

    // Bus levels to outputs (asserted: TxD in break, DTR or RTS set) and
    // back, for every level of the three lines.
    void outputsForBusLevels_data() {
        QTest::addColumn<QString>("wiringText");
        // The bit order of both masks is chosen so that the default wiring maps each number to
        // itself: DATA and TxD are 4, DLEN and RTS are 2, CLB and DTR are 1.
        QTest::addColumn<int>("bus");     // 4 DATA, 2 DLEN, 1 CLB
        QTest::addColumn<int>("outputs"); // 4 TxD, 2 RTS, 1 DTR
        const char *rs232 = "data=txd,clb=dtr,dlen=rts";
        const char *ttl = "data=~txd,clb=~dtr,dlen=~rts";
        const char *remapped = "data=dtr,clb=~rts,dlen=txd";
        for (int bus = 0; bus < 8; ++bus) {
            QTest::addRow("RS-232, bus %d", bus) << rs232 << bus << bus;
            // With all three inverted, the outputs are the complement of the bus bits. The mask
            // drops the higher bits that ~ sets: bus 5 gives 2.
            QTest::addRow("TTL, bus %d", bus) << ttl << bus << (~bus & 7);
            // DATA on DTR, CLB inverted on RTS, DLEN on TxD.
            const int outputs = (bus & 4 ? 1 : 0) | (bus & 1 ? 0 : 2) | (bus & 2 ? 4 : 0);
            // For bus 5, DATA high sets DTR (1), CLB high leaves the inverted RTS clear and DLEN
            // low leaves TxD clear, so outputs is 1. For bus 0 only the inverted RTS is set, so
            // outputs is 2.
            QTest::addRow("remapped, bus %d", bus) << remapped << bus << outputs;
        }
    }

    void outputsForBusLevels() {
        QFETCH(QString, wiringText);
        QFETCH(int, bus);
        QFETCH(int, outputs);
        // Dereferenced without a check, so the rows of this table must hold valid wirings only.
        const Wiring w = *Wiring::Parse(wiringText);
        // The members are filled in the order DATA, CLB, DLEN, which differs from the bit order of
        // the mask; that is why bit 1 is tested before bit 2.
        const LineLevels levels{(bus & 4) != 0, (bus & 1) != 0, (bus & 2) != 0};
        const OutputLevels out = w.outputsFor(levels);
        QCOMPARE((out.txd ? 4 : 0) | (out.rts ? 2 : 0) | (out.dtr ? 1 : 0), outputs);
        // The way back must undo both the mapping and the inversion, so busFor has to return
        // exactly the levels that went in.
        QCOMPARE(w.busFor(out), levels);
    }

    void lineOnEachOutput() {
        const Wiring w = *Wiring::Parse(QStringLiteral("data=rts,clb=txd,dlen=~dtr"));
        QCOMPARE(w.lineOn(SerialOutput::Rts), std::optional(BusLine::Data));
        QCOMPARE(w.lineOn(SerialOutput::Txd), std::optional(BusLine::Clb));
        // The lookup goes by output alone: DLEN is found on DTR although it is inverted there. The
        // inversion shows only in connection().
        QCOMPARE(w.lineOn(SerialOutput::Dtr), std::optional(BusLine::Dlen));
        QCOMPARE(w.connection(BusLine::Dlen), (Wiring::Connection{SerialOutput::Dtr, true}));
    }

    // The carrier line's text form: an input, active low with ~, or none.
    void carrierLines_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("normal"); // empty: refused
        QTest::addColumn<QString>("error");
        QTest::newRow("none") << "none" << "none" << "";
        QTest::newRow("DCD") << "dcd" << "dcd" << "";
        QTest::newRow("active low CTS, upper case") << " ~CTS " << "~cts" << "";
        QTest::newRow("RI") << "ri" << "ri" << "";
        QTest::newRow("an output") << "dtr" << "" << "'dtr' is an output";
        QTest::newRow("nothing") << "" << "" << "'' is no input";
        QTest::newRow("a bus line") << "data" << "" << "'data' is no input";
    }

    void carrierLines() {
        QFETCH(QString, text);
        QFETCH(QString, normal);
        QFETCH(QString, error);
        QString why;
        const std::optional<CarrierLine> line = CarrierLine::Parse(text, &why);
        // A refused text turns into a null QString, which compares equal to the empty string in
        // the row. Accepted lines must therefore never have an empty normal form.
        QCOMPARE(line ? line->text() : QString(), normal);
        // Two conditions in one: an accepted text must leave the error untouched, and a refused
        // one must begin with the expected words, whatever follows them.
        QVERIFY2(error.isEmpty() ? why.isEmpty() : why.startsWith(error), qPrintable(why));
    }

    // What each line says of the port's inputs.
    void carrierFromInputs() {
        // Only DCD is set; the other inputs keep their default of off. That is why cts reports no
        // carrier here while the active-low ~cts does.
        ModemInputs in;
        in.dcd = true;
        QVERIFY(CarrierLine::Parse(QStringLiteral("dcd"))->carrier(in));
        QVERIFY(!CarrierLine::Parse(QStringLiteral("~dcd"))->carrier(in));
        QVERIFY(!CarrierLine::Parse(QStringLiteral("cts"))->carrier(in));
        QVERIFY(CarrierLine::Parse(QStringLiteral("~cts"))->carrier(in));
        QVERIFY(!CarrierLine{}.carrier(in)); // none chosen
    }
};

// Provides a main without a GUI application, since nothing here needs a display. The moc include
// after it is required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestWiring)
#include "tst_wiring.moc"
