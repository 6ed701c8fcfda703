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

// One handler per memory button, named after it (Form1Controls.h).
#define FORM1_RECALL(Name, Channel, Hint)                                                          \
    void TForm1::Name##Click() {                                                                   \
        RecallChannel(Channel);                                                                    \
    }
FORM1_MEMORY_BUTTONS(FORM1_RECALL)
#undef FORM1_RECALL
