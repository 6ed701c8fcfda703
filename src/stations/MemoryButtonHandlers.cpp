// "Program Channels" and the 64 memory buttons.
#include "app/Form1.h"
#include "core/Checked.h"
#include "stations/StationTable.h"
#include "tuner/TunerState.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr int DoubleSendChannel = 51;  // sends its tuning twice in a row
constexpr int FirstLmOnlyChannel = 57; // 57 to 63 send the LM7001 frame alone
constexpr int LastLmOnlyChannel = 63;

} // namespace

// Program Channels: records 1 to 64 onto the buttons' captions and hints.
void TForm1::Button75Click() {
    for (int k = 1; k <= MemoryChannelCount; ++k) {
        memoryButton(k)->setText(QString::number(StationTable[k].FrequencyKHz));
        memoryButton(k)->setToolTip(StationTable[k].Name);
    }
}

// A memory button: show the channel and its station, tune to the station's
// frequency plus the IF, and send it.
void TForm1::RecallChannel(int channel) {
    const StationRecord &station = StationTable[channel];
    QPushButton *button = memoryButton(channel);
    Edit3->setText(QString::number(channel));
    // The button shows its current record even when "Program Channels" has
    // not run since the last load.
    button->setText(QString::number(station.FrequencyKHz));
    button->setToolTip(station.Name);
    // An overflow ends the recall here: nothing sent, VcoKHz as it was.
    const std::int32_t vco = VcoForReceiver(station.FrequencyKHz);
    Label43->setText(station.Name);
    TuneVco(vco, channel >= FirstLmOnlyChannel && channel <= LastLmOnlyChannel ? TuningSend::LmFrame
                 : channel == DoubleSendChannel ? TuningSend::TuningTwice
                                                : TuningSend::Tuning);
}

void TForm1::Button38Click() {
    RecallChannel(1);
}
void TForm1::Button51Click() {
    RecallChannel(2);
}
void TForm1::Button52Click() {
    RecallChannel(3);
}
void TForm1::Button53Click() {
    RecallChannel(4);
}
void TForm1::Button29Click() {
    RecallChannel(5);
}
void TForm1::Button30Click() {
    RecallChannel(6);
}
void TForm1::Button55Click() {
    RecallChannel(7);
}
void TForm1::Button56Click() {
    RecallChannel(8);
}
void TForm1::Button57Click() {
    RecallChannel(9);
}
void TForm1::Button58Click() {
    RecallChannel(10);
}
void TForm1::Button54Click() {
    RecallChannel(11);
}
void TForm1::Button59Click() {
    RecallChannel(12);
}
void TForm1::Button60Click() {
    RecallChannel(13);
}
void TForm1::Button61Click() {
    RecallChannel(14);
}
void TForm1::Button62Click() {
    RecallChannel(15);
}
void TForm1::Button63Click() {
    RecallChannel(16);
}
void TForm1::Button64Click() {
    RecallChannel(17);
}
void TForm1::Button65Click() {
    RecallChannel(18);
}
void TForm1::Button66Click() {
    RecallChannel(19);
}
void TForm1::Button67Click() {
    RecallChannel(20);
}
void TForm1::Button68Click() {
    RecallChannel(21);
}
void TForm1::Button69Click() {
    RecallChannel(22);
}
void TForm1::Button70Click() {
    RecallChannel(23);
}
void TForm1::Button71Click() {
    RecallChannel(24);
}
void TForm1::Button72Click() {
    RecallChannel(25);
}
void TForm1::Button73Click() {
    RecallChannel(26);
}
void TForm1::Button47Click() {
    RecallChannel(27);
}
void TForm1::Button46Click() {
    RecallChannel(28);
}
void TForm1::Button45Click() {
    RecallChannel(29);
}
void TForm1::Button48Click() {
    RecallChannel(30);
}
void TForm1::Button23Click() {
    RecallChannel(31);
}
void TForm1::Button24Click() {
    RecallChannel(32);
}
void TForm1::Button25Click() {
    RecallChannel(33);
}
void TForm1::Button26Click() {
    RecallChannel(34);
}
void TForm1::Button19Click() {
    RecallChannel(35);
}
void TForm1::Button18Click() {
    RecallChannel(36);
}
void TForm1::Button20Click() {
    RecallChannel(37);
}
void TForm1::Button15Click() {
    RecallChannel(38);
}
void TForm1::Button10Click() {
    RecallChannel(39);
}
void TForm1::Button16Click() {
    RecallChannel(40);
}
void TForm1::Button7Click() {
    RecallChannel(41);
}
void TForm1::Button4Click() {
    RecallChannel(42);
}
void TForm1::Button36Click() {
    RecallChannel(43);
}
void TForm1::Button42Click() {
    RecallChannel(44);
}
void TForm1::Button17Click() {
    RecallChannel(45);
}
void TForm1::Button3Click() {
    RecallChannel(46);
}
void TForm1::Button6Click() {
    RecallChannel(47);
}
void TForm1::Button5Click() {
    RecallChannel(48);
}
void TForm1::Button31Click() {
    RecallChannel(49);
}
void TForm1::Button21Click() {
    RecallChannel(50);
}
void TForm1::Button1Click() {
    RecallChannel(51);
}
void TForm1::Button37Click() {
    RecallChannel(52);
}
void TForm1::Button41Click() {
    RecallChannel(53);
}
void TForm1::Button8Click() {
    RecallChannel(54);
}
void TForm1::Button74Click() {
    RecallChannel(55);
}
void TForm1::Button35Click() {
    RecallChannel(56);
}
void TForm1::Button11Click() {
    RecallChannel(57);
}
void TForm1::Button28Click() {
    RecallChannel(58);
}
void TForm1::Button33Click() {
    RecallChannel(59);
}
void TForm1::Button32Click() {
    RecallChannel(60);
}
void TForm1::Button39Click() {
    RecallChannel(61);
}
void TForm1::Button22Click() {
    RecallChannel(62);
}
void TForm1::Button40Click() {
    RecallChannel(63);
}
void TForm1::Button27Click() {
    RecallChannel(64);
}
