// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// What the program's frames cost on a port whose every system call takes a
// round trip: the frames themselves at each clock setting, the calls each
// write makes under a wiring, and how long a frame lasts when each write
// takes what its calls take. The adapter check predicts with it from the
// round trips it measured; bench_port holds its measurements against it.

#include "bus/BusFrame.h"
#include "bus/Wiring.h"

#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// The clock-rate buttons: none checked (the state at start), "C1", "c2",
// "c3".
enum class ClockSetting : std::uint8_t { None, C1, C2, C3 };
inline constexpr std::array<ClockSetting, 4> AllClockSettings{ClockSetting::None, ClockSetting::C1,
                                                              ClockSetting::C2, ClockSetting::C3};
// The button's clock wait in ms; none for None, where SendTuning sends its
// SAA1057 words at 1 ms and the LM7001 frame at 20 ms.
std::optional<int> ClockSettingMs(ClockSetting clock);
// "none", "C1", "c2", "c3": the buttons' captions.
QString ClockSettingName(ClockSetting clock);

// The frames a tuning sends: SendTuning with the SAA1057 selected (word B,
// word A, then the LM7001 frame), and with the LM7001 selected, which is the
// LM7001 frame alone.
enum class ProgramFrame : std::uint8_t { Saa1057Tuning, Lm7001Frame };
inline constexpr std::array<ProgramFrame, 2> AllProgramFrames{ProgramFrame::Saa1057Tuning,
                                                              ProgramFrame::Lm7001Frame};
// "saa1057", "lm7001".
QString ProgramFrameChip(ProgramFrame frame);

// The frame as the window builds it at its design values (DesignVcoKHz,
// DesignWordB) with that clock button checked; the window's own tuner
// state is not read. The bus sends it (Bus::send).
BusFrame ProgramFrameOf(ProgramFrame frame, ClockSetting clock);

// The sum of the frame's waits in ms.
double NominalMs(const std::vector<BusEvent> &events);

// One operation of a frame, and for a write how long its system calls take.
struct CostedOperation {
    BusEvent event;
    double callMs = 0;
};

// How long the frame lasts when each write takes its callMs before the
// next operation. The waits follow the deadline clock's rules (Port.h): a
// late write shortens the waits after it, but none below half its length
// and no recovery wait at all, and a chain that falls too far behind starts
// anew.
double FrameDurationMs(const std::vector<CostedOperation> &ops);

// The system calls each operation makes on a port with this wiring: one
// when DTR or RTS change (both in one call), one when TxD changes; none for
// a wait or a write that changes no output. The frame starts from all lines
// low at the chip, as after an open.
struct WriteCalls {
    int modem = 0;
    int brk = 0;
};
std::vector<WriteCalls> CallsOfOperations(const std::vector<BusEvent> &events,
                                          const Wiring &wiring);

// The frame's predicted length against the sum of its waits (at least 1)
// when a DTR/RTS call takes modemCallMs and a break call breakCallMs.
double PredictedFrameRatio(const std::vector<BusEvent> &events, const Wiring &wiring,
                           double modemCallMs, double breakCallMs);
