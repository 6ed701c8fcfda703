// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The receiver behind the simulated bus (--simulate), so that the scan and
// the carrier line can be tried without hardware: it hears a station while
// its tuning, the VCO that the selected chip latched from the bus less the
// window's IF, is one of the station list's frequencies. Its carrier output
// is what the simulated bus's inputs read.

#include "bus/BusTaps.h"

#include <cstdint>
#include <optional>
#include <vector>

class SimulatedReceiver final : public BusListener {
  public:
    SimulatedReceiver(); // listens to the bus from now on
    ~SimulatedReceiver() override;
    SimulatedReceiver(const SimulatedReceiver &) = delete;
    SimulatedReceiver &operator=(const SimulatedReceiver &) = delete;

    void busEvent(const BusEvent &event) override;
    void transmissionEnded() override;

    // A fresh chip: no word latched yet.
    void reset();

    // Whether it hears a station now.
    bool hearsStation() const;
    // The VCO the chip holds, in kHz, as the program fills its word: the
    // SAA1057's word A divider, the LM7001's D4..D13. Empty until it has
    // latched a word.
    std::optional<std::int32_t> heldVcoKHz() const;

  private:
    // The VCO each chip holds.
    struct Held {
        std::optional<std::int32_t> saa;
        std::optional<std::int32_t> lm;
    };
    // What the chips hold once they have taken the operations heard since
    // the last transmission ended: a frame's report can reach the window
    // before the end of its transmission does.
    Held latest() const;

    std::vector<BusEvent> m_events; // since the last transmission ended
    LineLevels m_start;             // the lines when they began
    Held m_held;                    // when they began
};

// Gives each simulated bus this program installs the one receiver
// (SetSimulatedReceiver): a fresh bus finds it holding no tuning.
void InstallSimulatedReceiver();
