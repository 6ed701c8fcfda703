// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// A frame as a value: the ordered line writes and waits of one
// transmission, in bus terms. The senders build it from the tuner state as
// it stands when their handler runs (OUTPORT and DELAY inside BuildFrame
// only note each step); it is played later as a whole, and the frame-cost
// prediction, the adapter check, the benchmarks and the tests read the very
// same value.

#include "bus/Port.h"

#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

struct BusFrame {
    // The writes and waits in order. A step's tNs is when it falls due,
    // counting the waits from the frame's start.
    std::vector<BusEvent> steps;
    // A tuning: should it fail, it is sent again, whole, once the port
    // answers, so that the chip ends on what the window shows.
    bool tuning = false;
    // A step of its own from a bare OUTPORT or DELAY: it chains on to the
    // steps before it instead of opening a chain of deadlines.
    bool loose = false;
    // What it carries, for the notices: "VCO 956 kHz".
    QString what;

    bool empty() const { return steps.empty(); }
    // The sum of its waits.
    std::int64_t nominalNs() const;
};

// Runs send with OUTPORT and DELAY noting each step into a new frame;
// nothing reaches the bus or its listeners. An error that send raises
// leaves no frame behind. Builds nest: an inner one gets a frame of its own.
BusFrame BuildFrame(const std::function<void()> &send);
// The frame a build on this thread is filling, or null.
BusFrame *FrameBeingBuilt();

// What playing a frame came to.
struct FrameOutcome {
    bool whole = true;         // every step went out
    bool skipped = false;      // it went on without a line the device cannot drive
    std::size_t stepsDone = 0; // steps played, the failed one not counted
    QString failure;           // why a line call failed or was skipped
};

// Plays a frame on a driver and clock, step by step, handing each operation
// to tap just before it goes out, with the clock's time. A line call that
// fails ends the frame: no further step of it is played. So does abandon,
// once set (the program cannot wait any longer).
FrameOutcome PlayFrame(const BusFrame &frame, BusDriver &driver, BusClock &clock,
                       const std::function<void(const BusEvent &)> &tap,
                       const std::atomic<bool> *abandon = nullptr);

// The shortest time any level was held, from the request that set it to the
// next request that changed a line, as a fraction of the nominal waits
// between the two; 1 when the operations hold no two line changes with a
// wait between. For the benchmarks and the tests of the clock's floors.
double ShortestHoldRatio(const std::vector<BusEvent> &events);
