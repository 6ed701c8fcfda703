// SPDX-License-Identifier: GPL-3.0-or-later

// The synthesizer link's handlers: the one tuning path, the buttons that
// send SAA1057 and LM7001 words, and the line buttons.
#include "app/Form1.h"
#include "app/PortNotices.h"
#include "app/Scanner.h"
#include "app/widgets/LEDDisplay.h"
#include "app/widgets/LEDMeter.h"
#include "bus/BusFrame.h"
#include "bus/FramePlayer.h"
#include "bus/Port.h"
#include "bus/SerialDriver.h"
#include "chips/WordFrames.h"
#include "tuner/Refresh.h"
#include "tuner/Transmissions.h"
#include "tuner/TunerState.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <iterator>

// The one tuning path: every button, the keypad and rigctl end here.

std::uint64_t TForm1::TuneVco(std::int32_t vcoKHz, TuningSend send, SendPolicy policy,
                              const std::optional<MemoryRecall> &recall) {
    // Any tuning but the scan's own ends a scan.
    if (m_scanner) {
        m_scanner->tunedElsewhere();
    }
    // Refused before anything changes: a value the chip's word cannot carry
    // would tune it elsewhere or overwrite its control bits.
    RequireVcoFitsSelectedChip(vcoKHz);
    TunerState.VcoKHz = vcoKHz;
    ++TunerState.TuningCount;
    // The bar holds its own range; VcoKHz may lie outside it until the
    // next tick follows the bar.
    ScrollBar1->setValue(vcoKHz);
    const std::uint64_t id = m_bus.send(TuningFrame(send), policy);
    if (id != 0) {
        m_sending[id] = SentTuning{vcoKHz, recall};
    }
    return id;
}

void TForm1::setNewFrequency(std::int32_t vcoKHz) {
    // A remote client's tuning replaces the ones that wait: it is answered
    // within the frame in flight and its own.
    TuneVco(vcoKHz, TuningSend::Tuning, SendPolicy::ReplaceWaiting);
}

void TForm1::keepChipTuning() {
    if ((m_tuningDropped || !m_sending.empty()) && m_chipVcoKHz) {
        ScrollBar1->setValue(*m_chipVcoKHz);
    }
}

// Click handlers that send SAA1057 and LM7001 words.

void TForm1::C_und_FClick() {
    if (m_scanner) {
        m_scanner->tunedElsewhere();
    }
    const std::uint64_t id = m_bus.send(BuildTuningFrame([] { SendGo(); }));
    if (id != 0) {
        m_sending[id] = SentTuning{TunerState.VcoKHz, std::nullopt};
    }
}

void TForm1::Integer_to_BinaerClick() {
    // Shows each halving on the hidden field, the exact half first; 15
    // digits keep every half of a 32-bit value exact.
    SplitToBitBuffer(TunerState.BitBuffer, TunerState.VcoKHz, SaaSplitTop, SaaTuningSplitStop,
                     [this](double half, std::int32_t truncated) {
                         Ausgabe_Fenster->setText(QString::number(half, 'g', 15));
                         Ausgabe_Fenster->setText(QString::number(double(truncated), 'g', 15));
                     });
}

void TForm1::Button2Click() {
    // This button reads the radio buttons itself, not the ClockRate flags.
    const int d = ClockWaitMs(SendBinWaits, RadioButton1->isChecked(), RadioButton2->isChecked(),
                              RadioButton3->isChecked());
    // The frame is built at once from the entries as they stand; the field
    // counts the entries as they are clocked into it.
    m_bus.send(BuildFrame([&] {
        SendBinFrame(d, [this](int nextEntry) { Edit1->setText(QString::number(nextEntry)); });
    }));
}

void TForm1::Button77Click() {
    Edit16->setText(BitBufferText(TunerState.BitBuffer));
}

// "M3 start" has no effect.
void TForm1::Button79Click() {}

// The three LED buttons that set the bus lines by hand. Each click flips its
// line from the state the buttons keep, not from what a frame left on the
// lines, and writes the port: a frame of that one write, behind the frames
// that wait.

namespace {

BusFrame oneWrite(std::uint16_t port, int value) {
    BusFrame frame = BuildFrame([&] { OUTPORT(port, value); });
    frame.loose = true;
    return frame;
}

} // namespace

void TForm1::LEDButton2Click() {
    TunerState.DataToggle = TunerState.DataToggle != 0 ? 0 : 1;
    m_bus.send(oneWrite(LinePort, TunerState.DataToggle != 0 ? DataHigh : 0));
}

// CLB1 and DLEN1 both write the whole modem control register, so each sets
// DTR and RTS together from the two stored levels.
void TForm1::LEDButton3Click() {
    TunerState.ClbToggle = TunerState.ClbToggle != 0 ? 0 : 1;
    TunerState.ClbLevel = TunerState.ClbToggle != 0 ? ClbHigh : 0;
    m_bus.send(oneWrite(ModemPort, TunerState.ClbLevel | TunerState.DlenLevel));
}

void TForm1::LEDButton4Click() {
    TunerState.DlenToggle = TunerState.DlenToggle != 0 ? 0 : 1;
    TunerState.DlenLevel = TunerState.DlenToggle != 0 ? DlenHigh : 0;
    m_bus.send(oneWrite(ModemPort, TunerState.ClbLevel | TunerState.DlenLevel));
}

// While frames go out. The window stays live; the refresh waits for the bus
// to be idle (RefreshHandlers.cpp), and each tuning shows once its frame has
// gone out whole, so the display steps with the chip: never ahead of it, and
// never behind it by more than the frame in flight.

void TForm1::busChanged(bool busy) {
    if (!busy) {
        m_progressTimer->stop();
        showFrameProgress();
        if (m_ending) {
            QApplication::exit(0);
        }
    }
}

// From the first wait of a transmission that lasts longer than
// ProgressAfterMs until the bus is idle: how much of what is queued has
// gone out.
void TForm1::showFrameProgress() {
    // A scan shows where it is, from its first stop until it ends.
    if (m_scanner && m_scanner->active()) {
        FrameProgress->setValue(int(m_scanner->position() * FrameProgress->maximum()));
        FrameProgress->show();
        FrameProgress->raise();
        return;
    }
    const FramePlayer &player = m_bus.player();
    if (!player.busy()) {
        FrameProgress->hide();
        return;
    }
    const std::int64_t total = player.spellNominalNs();
    if (total <= std::int64_t(ProgressAfterMs) * 1000000) {
        return;
    }
    FrameProgress->setValue(int(player.spellSentNs() * FrameProgress->maximum() / total));
    if (FrameProgress->isHidden()) {
        FrameProgress->show();
        FrameProgress->raise();
    }
    if (!m_progressTimer->isActive()) {
        m_progressTimer->start();
    }
}

namespace {

void setField(QLineEdit *edit, std::int64_t value) {
    const QString text = QString::number(value);
    if (edit->text() != text) {
        edit->setText(text);
    }
}

// What became of a tuning goes where the port's own troubles go: the
// window's port notice and standard error.
void tellOfTuning(const QString &text) {
    PrintSerialWarning(text);
    ShowPortNotice(text);
}

} // namespace

void TForm1::showTuning(const SentTuning &tuning) {
    setField(Edit2, tuning.vcoKHz);
    const ReceiverShown shown = ShowReceiverAt(tuning.vcoKHz, TunerState.IfKHz);
    if (shown.ledValue) {
        LEDDisplay1->setValue(*shown.ledValue);
    }
    if (shown.bandCaption != nullptr && Label9->text() != QLatin1String(shown.bandCaption)) {
        Label9->setText(QString::fromUtf8(shown.bandCaption));
        Label9->resize(Label9->sizeHint().width(), Label9->height());
    }
    LEDMeter1->setPosition(
        int(std::clamp<std::int64_t>(shown.meter, LEDMeter1->minimum(), LEDMeter1->maximum())));
    if (const std::optional<MemoryRecall> &recall = tuning.recall) {
        Edit3->setText(QString::number(recall->channel));
        QPushButton *button = memoryButton(recall->channel);
        button->setText(recall->caption);
        button->setToolTip(recall->name);
        showStationName(recall->name);
    }
}

void TForm1::frameFinished(const FrameReport &report) {
    if (!report.tuning) {
        return;
    }
    // A resend carries the tuning of the frame it sends again.
    const std::uint64_t id = report.resend ? report.original : report.id;
    const auto it = m_sending.find(id);
    if (report.dropped) {
        // Never started: a newer tuning took its place, or the program ends
        // and the chip keeps what it holds.
        if (it != m_sending.end()) {
            m_sending.erase(it);
            m_tuningDropped = m_tuningDropped || report.replacedBy == 0;
        }
        return;
    }
    if (report.whole) {
        if (it != m_sending.end()) {
            m_chipVcoKHz = it->second.vcoKHz;
            showTuning(it->second);
            // Older tunings that were kept to be sent again are overtaken.
            m_sending.erase(m_sending.begin(), std::next(it));
        }
        if (m_tuningFailed && report.resend) {
            tellOfTuning(QStringLiteral("The port answers again: the tuning to %1 was sent "
                                        "again and reached the chip.")
                             .arg(report.what));
        }
        m_tuningFailed = false;
        return;
    }
    // The display stays on what the chip holds. A tuning that is kept waits
    // for the port; one that went out without a line it needs is done.
    if (!report.kept && it != m_sending.end()) {
        m_sending.erase(it);
    }
    // Once per spell of failures: the notice would fill up with every click.
    // Without a port the notice at start has said that tunings reach no chip.
    if (!m_tuningFailed && !m_bus.noPort()) {
        tellOfTuning(QStringLiteral("The tuning to %1 did not reach the chip: %2.%3")
                         .arg(report.what, report.failure,
                              report.kept
                                  ? QStringLiteral(" It waits for the port and is sent again, "
                                                   "whole, once the port answers.")
                                  : QString()));
    }
    m_tuningFailed = true;
}
