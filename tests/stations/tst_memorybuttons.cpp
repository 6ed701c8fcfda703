// SPDX-License-Identifier: GPL-3.0-or-later

// "Program Channels" and the 64 memory buttons: what each button shows, where
// it tunes, and which words reach the chips on the simulated bus.
#include "app/Application.h"
#include "app/Form1.h"
#include "chips/ChipDecoders.h"
#include "core/Checked.h"
#include "stations/StationTable.h"
#include "support/ChipWords.h"
#include "support/ErrorSinkGuard.h"
#include "support/WindowFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

using Handler = void (TForm1::*)();

// The button and handler of each channel, channel 1 first.
struct ChannelButton {
    // Compared with the objectName of the form's button and used as the findChild key, so it must
    // match the widget's name exactly.
    const char *name;
    // A pointer to the click method, so a test can run a channel's handler on the form directly,
    // without a mouse event or a shown window.
    Handler handler;
};

// clang-format off
const ChannelButton Channels[64] = {
    {"Button38", &TForm1::Button38Click}, {"Button51", &TForm1::Button51Click}, {"Button52", &TForm1::Button52Click}, {"Button53", &TForm1::Button53Click},
    {"Button29", &TForm1::Button29Click}, {"Button30", &TForm1::Button30Click}, {"Button55", &TForm1::Button55Click}, {"Button56", &TForm1::Button56Click},
    {"Button57", &TForm1::Button57Click}, {"Button58", &TForm1::Button58Click}, {"Button54", &TForm1::Button54Click}, {"Button59", &TForm1::Button59Click},
    {"Button60", &TForm1::Button60Click}, {"Button61", &TForm1::Button61Click}, {"Button62", &TForm1::Button62Click}, {"Button63", &TForm1::Button63Click},
    {"Button64", &TForm1::Button64Click}, {"Button65", &TForm1::Button65Click}, {"Button66", &TForm1::Button66Click}, {"Button67", &TForm1::Button67Click},
    {"Button68", &TForm1::Button68Click}, {"Button69", &TForm1::Button69Click}, {"Button70", &TForm1::Button70Click}, {"Button71", &TForm1::Button71Click},
    {"Button72", &TForm1::Button72Click}, {"Button73", &TForm1::Button73Click}, {"Button47", &TForm1::Button47Click}, {"Button46", &TForm1::Button46Click},
    {"Button45", &TForm1::Button45Click}, {"Button48", &TForm1::Button48Click}, {"Button23", &TForm1::Button23Click}, {"Button24", &TForm1::Button24Click},
    {"Button25", &TForm1::Button25Click}, {"Button26", &TForm1::Button26Click}, {"Button19", &TForm1::Button19Click}, {"Button18", &TForm1::Button18Click},
    {"Button20", &TForm1::Button20Click}, {"Button15", &TForm1::Button15Click}, {"Button10", &TForm1::Button10Click}, {"Button16", &TForm1::Button16Click},
    {"Button7",  &TForm1::Button7Click},  {"Button4",  &TForm1::Button4Click},  {"Button36", &TForm1::Button36Click}, {"Button42", &TForm1::Button42Click},
    {"Button17", &TForm1::Button17Click}, {"Button3",  &TForm1::Button3Click},  {"Button6",  &TForm1::Button6Click},  {"Button5",  &TForm1::Button5Click},
    {"Button31", &TForm1::Button31Click}, {"Button21", &TForm1::Button21Click}, {"Button1",  &TForm1::Button1Click},  {"Button37", &TForm1::Button37Click},
    {"Button41", &TForm1::Button41Click}, {"Button8",  &TForm1::Button8Click},  {"Button74", &TForm1::Button74Click}, {"Button35", &TForm1::Button35Click},
    {"Button11", &TForm1::Button11Click}, {"Button28", &TForm1::Button28Click}, {"Button33", &TForm1::Button33Click}, {"Button32", &TForm1::Button32Click},
    {"Button39", &TForm1::Button39Click}, {"Button22", &TForm1::Button22Click}, {"Button40", &TForm1::Button40Click}, {"Button27", &TForm1::Button27Click},
};
// clang-format on

} // namespace

// QObject stands first among the bases because moc requires it. The fixture supplies m_form and
// m_bus, and Qt Test runs each private slot below as a test, apart from init, cleanup and the
// _data function.
class TestMemoryButtons : public QObject, private WindowFixture {
    Q_OBJECT

  private:
    // Sets all four values together so that nothing of the previous selection is left: the two
    // flags are always opposite, and the frame parameters and word B follow the chip. Word B is
    // DesignWordB for the SAA1057, which recall() later expects on the bus, and 0 for the LM7001.
    void selectChip(bool lm) {
        TunerState.SaaSelected = lm ? 0 : 1;
        TunerState.LmSelected = lm ? 1 : 0;
        TunerState.FrameParams = lm ? LmFrameParams : SaaFrameParams;
        TunerState.SaaWordB = lm ? 0 : DesignWordB;
    }

  private slots:
    // Qt Test calls this before every test and again before every data row, so each row starts
    // with a newly opened window. If the window fails to open, QVERIFY returns here and the test
    // body is not run.
    void init() {
        // The refresh would rewrite the tuner state between the steps under test.
        QVERIFY(openWindow());
        // Every expected VCO below is the station plus this IF, for example 500 + 455 = 955.
        // Changing it means changing the literal sums and the error text in the tests.
        TunerState.IfKHz = 455;
        selectChip(false);
    }

    void cleanup() { closeWindow(); }

    void everyChannelHasItsButtonAndHandler() {
        // Each record gets its own name and frequency, 510 kHz for channel 1 up to 1140 for
        // channel 64. A handler wired to the wrong channel therefore shows a value that belongs to
        // another one. The table is filled completely before the first handler runs.
        for (int k = 1; k <= 64; ++k) {
            StationTable[k] = {QStringLiteral("Station %1").arg(k), 500 + 10 * k};
        }
        for (int k = 1; k <= 64; ++k) {
            // The array counts from 0 while channels, records and memoryButton() count from 1,
            // hence k - 1.
            const ChannelButton &c = Channels[k - 1];
            QCOMPARE(m_form->memoryButton(k)->objectName(), QLatin1String(c.name));
            (m_form.get()->*c.handler)();
            m_bus->settle(); // the channel shows once its tuning is out
            QCOMPARE(m_form->Edit3->text(), QString::number(k));
            QCOMPARE(m_form->memoryButton(k)->text(), QString::number(500 + 10 * k));
            QCOMPARE(m_form->Label43->text(), QStringLiteral("Station %1").arg(k));
            QCOMPARE(TunerState.VcoKHz, 500 + 10 * k + 455);
        }
    }

    // Relies on all 64 records being empty when it starts, although the test above fills every one
    // of them.
    void programChannelsBeforeAnyLoad() {
        const QString edit3 = m_form->Edit3->text();
        // Puts a known value in the tuner state and keeps a copy, so the check after the click can
        // tell that programming the buttons leaves the tuning alone.
        const int vco = TunerState.VcoKHz = 955;
        const int bar = m_form->ScrollBar1->value();
        m_form->Button75Click();
        // An empty record still gives a caption, the text 0, but no tooltip.
        for (int k = 1; k <= 64; ++k) {
            QCOMPARE(m_form->memoryButton(k)->text(), QStringLiteral("0"));
            QCOMPARE(m_form->memoryButton(k)->toolTip(), QString());
        }
        QCOMPARE(m_form->Edit3->text(), edit3);
        QCOMPARE(TunerState.VcoKHz, vco);
        QCOMPARE(m_form->ScrollBar1->value(), bar);
        QVERIFY(m_bus->recorder.events().empty()); // nothing is sent
    }

    // Only the first ten records are filled, so the edge lies between channel 10, which shows 1010
    // with the hint S10, and channel 11, which shows 0 with no hint.
    void programChannelsAfterATenLineLoad() {
        for (int k = 1; k <= 10; ++k) {
            StationTable[k] = {QStringLiteral("S%1").arg(k), 1000 + k};
        }
        m_form->Button75Click();
        for (int k = 1; k <= 64; ++k) {
            QCOMPARE(m_form->memoryButton(k)->text(),
                     k <= 10 ? QString::number(1000 + k) : QStringLiteral("0"));
            QCOMPARE(m_form->memoryButton(k)->toolTip(),
                     k <= 10 ? QStringLiteral("S%1").arg(k) : QString());
        }
        QVERIFY(m_bus->recorder.events().empty());
    }

    // Feeds recall() one row at a time; the values in a row must follow the order of the columns.
    // An LM7001 frame is expected even when the SAA1057 is selected, while SAA1057 words are
    // expected only when that chip is. Channel 51 sends everything twice.
    void recall_data() {
        QTest::addColumn<int>("channel");
        QTest::addColumn<bool>("lm7001");  // chip selected in the window
        QTest::addColumn<int>("saaSends"); // word B then word A, this many times
        QTest::addColumn<int>("lmFrames");
        QTest::newRow("3, SAA1057") << 3 << false << 1 << 1;
        QTest::newRow("3, LM7001") << 3 << true << 0 << 1;
        QTest::newRow("51, SAA1057: twice") << 51 << false << 2 << 2;
        QTest::newRow("51, LM7001: twice") << 51 << true << 0 << 2;
        // 57 to 63 tune the selected chip, as every other channel does.
        QTest::newRow("57, SAA1057: a whole tuning") << 57 << false << 1 << 1;
        QTest::newRow("63, SAA1057: a whole tuning") << 63 << false << 1 << 1;
        QTest::newRow("56, SAA1057") << 56 << false << 1 << 1;
        QTest::newRow("64, SAA1057") << 64 << false << 1 << 1;
        QTest::newRow("64, LM7001") << 64 << true << 0 << 1;
    }

    void recall() {
        QFETCH(int, channel);
        QFETCH(bool, lm7001);
        QFETCH(int, saaSends);
        QFETCH(int, lmFrames);
        // Replaces the SAA1057 selection made by init() with the one the row asks for, before the
        // handler reads it.
        selectChip(lm7001);
        // Within the LM7001 frame's ten VCO bits when it is selected; beyond
        // them otherwise, where the LM7001 frame keeps the low ten.
        const int station = lm7001 ? 500 : 702;
        // Gives 955 for the LM7001, which fits below 1024, and 1157 for the SAA1057, which does
        // not.
        const int vco = station + 455;
        StationTable[channel] = {QStringLiteral("Station A"), station};
        std::invoke(Channels[channel - 1].handler, m_form.get());
        m_bus->settle(); // the channel shows once its tuning is out

        // Looks the button up by its name instead of through memoryButton(), so the check does not
        // depend on that channel mapping.
        QPushButton *button =
            m_form->findChild<QPushButton *>(QLatin1String(Channels[channel - 1].name));
        QCOMPARE(m_form->Edit3->text(), QString::number(channel));
        QCOMPARE(button->text(), QString::number(station));
        QCOMPARE(button->toolTip(), QStringLiteral("Station A"));
        QCOMPARE(m_form->Label43->text(), QStringLiteral("Station A"));
        QCOMPARE(TunerState.VcoKHz, vco);
        QCOMPARE(m_form->ScrollBar1->value(), vco);

        const ChipWords words = decode(m_bus->recorder.events());
        // The round brackets build a list of saaSends copies of the word: two for channel 51, and
        // an empty list for the LM7001 rows, which proves that no SAA1057 word went out. Curly
        // braces would make a list holding the count and the word instead.
        QCOMPARE(words.saaB, QList<int>(saaSends, DesignWordB));
        QCOMPARE(words.saaA, QList<int>(saaSends, vco));
        QCOMPARE(words.lmClocks24, lmFrames);
        // The mask keeps the low ten bits: 1157 becomes 133, while 955 stays as it is.
        QCOMPARE(words.lmVco, QList<int>(lmFrames, vco & 0x3FF));
    }

    // Uses real mouse events, so the overflow passes through Qt's event delivery and ends up as an
    // error text, where the tests below call the handler directly and catch the error with
    // errorOf().
    void clickedButtonTunesAndOverflowReachesTheErrorBox() {
        ErrorRecorder shown;
        m_form->show();
        StationTable[3] = {QStringLiteral("Magic 828 Leeds (GB)"), 828};
        // The largest 32-bit signed value, so adding the IF of 455 cannot fit.
        StationTable[4] = {QStringLiteral("Too high"), 2147483647};
        QTest::mouseClick(m_form->Button52, Qt::LeftButton);
        QCOMPARE(TunerState.VcoKHz, 828 + 455);
        m_bus->settle(); // the station shows once its tuning is out
        QCOMPARE(m_form->Label43->text(), QStringLiteral("Magic 828 Leeds (GB)"));
        QCOMPARE(decode(m_bus->recorder.events()).saaA, QList<int>{828 + 455});
        QTest::mouseClick(m_form->Button53, Qt::LeftButton);
        // The list must hold exactly one text, so this also shows that the first click raised no
        // error.
        QCOMPARE(shown.texts(), QStringList{QStringLiteral("Integer overflow")});
        QCOMPARE(TunerState.VcoKHz, 828 + 455);
        // The channel number has already changed to 4 although the tuning still belongs to channel
        // 3, because it is written before the sum is made.
        QCOMPARE(m_form->Edit3->text(), QStringLiteral("4"));
    }

    // An empty record's 0 kHz is VCO 455 at the IF of 455, below the
    // SAA1057's smallest divider of 512: the button shows its record, and
    // the recall stops there, as after an overflow.
    void recallOfAnEmptyRecordIsRefused() {
        // Both old texts are planted to show where the recall stops: the hint must be cleared by
        // the empty record, while the station name must survive because that step is never
        // reached.
        m_form->memoryButton(7)->setToolTip(QStringLiteral("old hint"));
        m_form->Label43->setText(QStringLiteral("old name"));
        const std::int32_t vco = TunerState.VcoKHz;
        // The limits in the message are the divider range less the IF: 512 - 455 = 57 and 32767 -
        // 455 = 32312.
        QCOMPARE(errorOf([&] { m_form->Button55Click(); }),
                 QStringLiteral("VCO 455 kHz does not fit the SAA1057's divider (512 to 32767 "
                                "kHz: receiver 57 to 32312 kHz at IF 455)"));
        QCOMPARE(m_form->Edit3->text(), QStringLiteral("7"));
        QCOMPARE(m_form->memoryButton(7)->text(), QStringLiteral("0"));
        QCOMPARE(m_form->memoryButton(7)->toolTip(), QString());
        QCOMPARE(m_form->Label43->text(), QStringLiteral("old name"));
        QCOMPARE(TunerState.VcoKHz, vco);
        QVERIFY(m_bus->recorder.events().empty());
    }

    // Checks the order of a recall: channel number, caption and tooltip come first, then the sum.
    // When the sum fails, the VCO, the scroll bar, the station name and the bus all stay as they
    // were.
    void overflowStopsAfterTheButtonShowsItsRecord() {
        StationTable[3] = {QStringLiteral("Too high"), 2147483647};
        TunerState.VcoKHz = 955;
        const int bar = m_form->ScrollBar1->value();
        m_form->Label43->setText(QStringLiteral("previous"));
        QCOMPARE(errorOf([&] { m_form->Button52Click(); }), QStringLiteral("Integer overflow"));
        QCOMPARE(m_form->Edit3->text(), QStringLiteral("3"));
        QCOMPARE(m_form->Button52->text(), QStringLiteral("2147483647"));
        QCOMPARE(m_form->Button52->toolTip(), QStringLiteral("Too high"));
        QCOMPARE(TunerState.VcoKHz, 955);
        QCOMPARE(m_form->ScrollBar1->value(), bar);
        QCOMPARE(m_form->Label43->text(), QStringLiteral("previous"));
        QVERIFY(m_bus->recorder.events().empty());
    }

    // The sum, 31000 + 455 = 31455, still fits the divider but lies beyond the end of the scroll
    // bar. The state and the word sent must carry the full sum; taking the frequency back from the
    // bar would tune 1000 kHz too low.
    void stationAboveTheBarIsSentWithTheFullSum() {
        StationTable[1] = {QStringLiteral("High"), 31000};
        m_form->Button38Click();
        QCOMPARE(TunerState.VcoKHz, 31455);
        QCOMPARE(m_form->ScrollBar1->value(), 30455); // the bar stops at its end
        QCOMPARE(decode(m_bus->recorder.events()).saaA, QList<int>{31455});
    }

    // Captions and tooltips are copies taken from the table, so a changed record stays unseen
    // until Button75Click or the channel's own click copies it again.
    void buttonKeepsItsCaptionUntilProgrammedOrClicked() {
        StationTable[5] = {QStringLiteral("Old"), 600};
        m_form->Button75Click();
        StationTable[5] = {QStringLiteral("New"), 999}; // a later load
        QCOMPARE(m_form->Button29->text(), QStringLiteral("600"));
        QCOMPARE(m_form->Button29->toolTip(), QStringLiteral("Old"));
        m_form->Button29Click();
        m_bus->settle(); // the channel shows once its tuning is out
        QCOMPARE(m_form->Button29->text(), QStringLiteral("999"));
        QCOMPARE(m_form->Button29->toolTip(), QStringLiteral("New"));
        QCOMPARE(TunerState.VcoKHz, 999 + 455);
    }
};

// Written out so that the tests run under the program's own Application class, which must exist
// before any widget is made. The exit code is 0 only when no test failed.
int main(int argc, char **argv) {
    Application app(argc, argv);
    TestMemoryButtons test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_memorybuttons.moc"
