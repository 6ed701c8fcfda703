// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Puts a simulated bus on a virtual clock behind OPENCOM/OUTPORT/DELAY and
// records every operation, for the lifetime of the fixture.

#include "bus/SimulatedBus.h"
#include "tuner/TunerState.h"

struct BusFixture {
    BusFixture() {
        auto bus = std::make_unique<SimulatedBus>();
        sim = bus.get();
        InstallBus(std::move(bus), std::make_unique<VirtualClock>());
        TunerState = TTunerState{};
    }
    ~BusFixture() { InstallBus(std::make_unique<SimulatedBus>(), std::make_unique<VirtualClock>()); }

    SimulatedBus *sim = nullptr;
    BusRecorder recorder;
};
