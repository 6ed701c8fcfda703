// SPDX-License-Identifier: GPL-3.0-or-later

#include "bus/BusFrame.h"

#include "bus/LineLevels.h"

#include <algorithm>
#include <atomic>

namespace {

// Records line writes and waits as a frame and plays them later. BuildFrame points t_building at a
// new frame while the sender runs, and FrameBeingBuilt hands that frame to whoever has a step to
// note. PlayFrame walks the finished steps against a clock and a driver, and ShortestHoldRatio
// works out from time-stamped events how well the waits were kept.
thread_local BusFrame *t_building = nullptr;

// Puts the outer frame back on every way out, so a nested build returns to the enclosing one and
// an exception from send cannot leave t_building pointing at a destroyed local.
struct BuildScope {
    explicit BuildScope(BusFrame *frame) : outer(t_building) { t_building = frame; }
    ~BuildScope() { t_building = outer; }
    BuildScope(const BuildScope &) = delete;
    BuildScope &operator=(const BuildScope &) = delete;
    BusFrame *outer;
};

} // namespace

std::int64_t BusFrame::nominalNs() const {
    std::int64_t sum = 0;
    for (const BusEvent &step : steps) {
        if (step.kind == BusEvent::Wait && step.ms > 0) {
            // Widened before multiplying: 3000 ms is 3,000,000,000 ns, more than a 32-bit int
            // holds.
            sum += std::int64_t(step.ms) * 1000000;
        }
    }
    return sum;
}

BusFrame BuildFrame(const std::function<void()> &send) {
    BusFrame frame;
    const BuildScope scope(&frame);
    send();
    return frame;
}

BusFrame *FrameBeingBuilt() {
    return t_building;
}

FrameOutcome PlayFrame(const BusFrame &frame, BusDriver &driver, BusClock &clock,
                       const std::function<void(const BusEvent &)> &tap,
                       const std::atomic<bool> *abandon) {
    FrameOutcome outcome;
    if (!frame.loose) {
        clock.beginChain();
    }
    for (const BusEvent &step : frame.steps) {
        if (abandon && abandon->load()) {
            outcome.whole = false;
            outcome.failure = QStringLiteral("the program ended in the middle of it");
            return outcome;
        }
        BusEvent event = step;
        if (step.kind == BusEvent::Wait) {
            // Stamped before the delay, so a wait's time is its start, not its end.
            event.tNs = clock.nowNs();
            if (tap) {
                tap(event);
            }
            clock.delay(step.ms, step.waitKind);
            ++outcome.stepsDone;
            continue;
        }
        clock.writeStarts();
        event.tNs = clock.nowNs();
        if (tap) {
            tap(event);
        }
        // Stays Done for a write to any other port, which makes no line call yet counts as played.
        LineCall call = LineCall::Done;
        if (step.port == LinePort) {
            call = driver.setData((step.value & DataHigh) != 0);
        } else if (step.port == ModemPort) {
            call =
                driver.setClockAndLatch((step.value & ClbHigh) != 0, (step.value & DlenHigh) != 0);
        }
        // A skipped call also clears whole, but only a failed one ends the frame. If the fourth of
        // ten steps fails, stepsDone is 3.
        if (call != LineCall::Done) {
            outcome.whole = false;
            outcome.failure = driver.failureText();
            if (outcome.failure.isEmpty()) {
                outcome.failure = QStringLiteral("%1 refused a line call").arg(driver.name());
            }
        }
        if (call == LineCall::Failed) {
            return outcome;
        }
        outcome.skipped = outcome.skipped || call == LineCall::Skipped;
        ++outcome.stepsDone;
    }
    return outcome;
}

double ShortestHoldRatio(const std::vector<BusEvent> &events) {
    double shortest = 1.0;
    LineLevels levels;
    std::int64_t changedAtNs = -1; // the request that last changed a line
    std::int64_t nominalNs = 0;    // the waits since
    for (const BusEvent &event : events) {
        if (event.kind == BusEvent::Wait) {
            nominalNs += event.ms > 0 ? std::int64_t(event.ms) * 1000000 : 0;
            continue;
        }
        // A write that changes no level does not end the hold; the waits around it add up.
        if (!levels.apply(event)) {
            continue;
        }
        // A change at 0 ms, waits of 2 ms and the next change at 1.5 ms give 0.75.
        if (changedAtNs >= 0 && nominalNs > 0) {
            shortest = std::min(shortest, double(event.tNs - changedAtNs) / double(nominalNs));
        }
        changedAtNs = event.tNs;
        nominalNs = 0;
    }
    return shortest;
}
