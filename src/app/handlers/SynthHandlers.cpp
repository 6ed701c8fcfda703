// SPDX-License-Identifier: GPL-3.0-or-later

// The synthesizer link's handlers: the one tuning path, the buttons that
// send SAA1057 and LM7001 words, and the line buttons.
#include "app/Form1.h"
#include "app/PortNotices.h"
#include "app/Scanner.h"
#include "bus/BusFrame.h"
#include "bus/FramePlayer.h"
#include "bus/Port.h"
#include "bus/PortChoice.h"
#include "bus/SerialDriver.h"
#include "chips/WordFrames.h"
#include "tuner/Transmissions.h"
#include "tuner/TunerState.h"

#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>

// The one tuning path: every button, the keypad and rigctl end here.

std::uint64_t TForm1::TuneVco(std::int32_t vcoKHz, TuningSend send) {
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
    return Transmit(send);
}

void TForm1::setNewFrequency(std::int32_t vcoKHz) {
    TuneVco(vcoKHz, TuningSend::Tuning);
}

// Click handlers that send SAA1057 and LM7001 words.

void TForm1::C_und_FClick() {
    if (m_scanner) {
        m_scanner->tunedElsewhere();
    }
    SendTuningFrame([] { SendGo(); });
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
    SendFrame(BuildFrame([&] {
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
// lines, and writes the port at once.

void TForm1::LEDButton2Click() {
    TunerState.DataToggle = TunerState.DataToggle != 0 ? 0 : 1;
    OUTPORT(LinePort, TunerState.DataToggle != 0 ? DataHigh : 0);
}

// CLB1 and DLEN1 both write the whole modem control register, so each sets
// DTR and RTS together from the two stored levels.
void TForm1::LEDButton3Click() {
    TunerState.ClbToggle = TunerState.ClbToggle != 0 ? 0 : 1;
    TunerState.ClbLevel = TunerState.ClbToggle != 0 ? ClbHigh : 0;
    OUTPORT(ModemPort, TunerState.ClbLevel | TunerState.DlenLevel);
}

void TForm1::LEDButton4Click() {
    TunerState.DlenToggle = TunerState.DlenToggle != 0 ? 0 : 1;
    TunerState.DlenLevel = TunerState.DlenToggle != 0 ? DlenHigh : 0;
    OUTPORT(ModemPort, TunerState.ClbLevel | TunerState.DlenLevel);
}

// While frames go out. The window stays live; the refresh waits for the bus
// to be idle (RefreshHandlers.cpp), so the display never runs ahead of what
// has been sent.

void TForm1::busChanged(bool busy) {
    if (!busy) {
        m_progressTimer->stop();
        showFrameProgress();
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
    const FramePlayer *player = FramePlayer::current();
    if (player == nullptr || !player->busy()) {
        FrameProgress->hide();
        return;
    }
    const std::int64_t total = player->spellNominalNs();
    if (total <= std::int64_t(ProgressAfterMs) * 1000000) {
        return;
    }
    FrameProgress->setValue(int(player->spellSentNs() * FrameProgress->maximum() / total));
    if (FrameProgress->isHidden()) {
        FrameProgress->show();
        FrameProgress->raise();
    }
    if (!m_progressTimer->isActive()) {
        m_progressTimer->start();
    }
}

namespace {

// What became of a tuning goes where the port's own troubles go: the
// window's port notice and standard error.
void tellOfTuning(const QString &text) {
    PrintSerialWarning(text);
    ShowPortNotice(text);
}

} // namespace

void TForm1::frameFinished(const FrameReport &report) {
    if (!report.tuning || report.dropped) {
        return;
    }
    if (report.whole) {
        if (m_tuningFailed && report.resend) {
            tellOfTuning(QStringLiteral("The port answers again: the tuning to %1 was sent "
                                        "again and reached the chip.")
                             .arg(report.what));
        }
        m_tuningFailed = false;
        return;
    }
    // Once per spell of failures: the notice would fill up with every click.
    // Without a port the notice at start has said that tunings reach no chip.
    if (!m_tuningFailed && !NoPortInUse()) {
        tellOfTuning(QStringLiteral("The tuning to %1 did not reach the chip: %2.%3")
                         .arg(report.what, report.failure,
                              report.kept ? QStringLiteral(" It is sent again, whole, once "
                                                           "the port answers.")
                                          : QString()));
    }
    m_tuningFailed = true;
}
