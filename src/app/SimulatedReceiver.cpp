// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/SimulatedReceiver.h"

#include "bus/PortChoice.h"
#include "chips/ChipDecoders.h"
#include "chips/WordFrames.h"
#include "stations/StationTable.h"
#include "tuner/TunerState.h"
#include "tuner/Tuning.h"

SimulatedReceiver::SimulatedReceiver() {
    BusTaps::addListener(this);
}

SimulatedReceiver::~SimulatedReceiver() {
    BusTaps::removeListener(this);
}

void SimulatedReceiver::busEvent(const BusEvent &event) {
    if (event.kind == BusEvent::Write) {
        m_events.push_back(event);
    }
}

void SimulatedReceiver::transmissionEnded() {
    m_held = latest();
    for (const BusEvent &event : m_events) {
        m_start.apply(event);
    }
    m_events.clear();
}

SimulatedReceiver::Held SimulatedReceiver::latest() const {
    Held held = m_held;
    if (m_events.empty()) {
        return held;
    }
    const LineSample start{0, m_start.data, m_start.clb, m_start.dlen};
    const std::vector<LineSample> samples = LineSamplesFromEvents(m_events, start);
    // Each chip keeps its last word: a transfer that is not its own (the
    // LM7001 frame after the SAA1057's words) leaves it as it was.
    const Saa1057Decode saa = DecodeSaa1057(samples);
    for (auto word = saa.words.rbegin(); word != saa.words.rend(); ++word) {
        if (word->kind == Saa1057Word::WordA) {
            held.saa = word->divider();
            break;
        }
    }
    const Lm7001Decode lm = DecodeLm7001(samples);
    for (auto word = lm.words.rbegin(); word != lm.words.rend(); ++word) {
        if (word->clockCount == Lm7001::WordBits) {
            held.lm = (word->d() >> Lm7001::D4) & LmVcoField.max;
            break;
        }
    }
    return held;
}

void SimulatedReceiver::reset() {
    m_events.clear();
    m_start = {};
    m_held = {};
}

std::optional<std::int32_t> SimulatedReceiver::heldVcoKHz() const {
    const Held held = latest();
    return SelectedChip() == SynthChip::Lm7001 ? held.lm : held.saa;
}

bool SimulatedReceiver::hearsStation() const {
    const std::optional<std::int32_t> vco = heldVcoKHz();
    if (!vco) {
        return false;
    }
    const std::int64_t receiverKHz = std::int64_t(*vco) - TunerState.IfKHz;
    for (const StationRecord &station : StationTable.Records) {
        if (!station.empty() && station.FrequencyKHz == receiverKHz) {
            return true;
        }
    }
    return false;
}

void InstallSimulatedReceiver() {
    SetSimulatedReceiver([] {
        // One receiver for the program's life: it listens from the window's
        // thread, and a bus may be let go on the frame player's. It is never
        // destroyed, so it cannot leave the hub holding a dangling listener.
        static auto *receiver = new SimulatedReceiver;
        receiver->reset();
        return [] { return receiver->hearsStation(); };
    });
}
