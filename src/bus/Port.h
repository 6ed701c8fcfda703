// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The three bus operations every frame goes through, and the driver
// interface behind them.
//
// Port 763 is the UART's line control register: bit 6 (64) holds TxD in the
// break state, which carries DATA. Port 764 is the modem control register:
// bit 0 is DTR (CLB), bit 1 is RTS (DLEN). Only the low 8 bits of a value
// count; other ports change nothing.
//
// A frame is a value (BusFrame.h): the senders call OUTPORT and DELAY
// inside BuildFrame, which only notes each step, and the frame is then
// played as a whole on the frame player's thread (FramePlayer.h).

#include <QString>
#include <cstdint>

struct ModemInputs;

inline constexpr std::uint16_t LinePort = 763;  // line control register: DATA via break
inline constexpr std::uint16_t ModemPort = 764; // modem control register: CLB = DTR, DLEN = RTS

// What a write puts on the lines: DATA is the break bit of port 763; CLB and
// DLEN are DTR and RTS in port 764, which takes CLB + DLEN.
inline constexpr int DataHigh = 0x40; // port 763
inline constexpr int ClbHigh = 0x01;  // port 764
inline constexpr int DlenHigh = 0x02; // port 764

// What a wait is for, so that a clock that has fallen behind knows which
// waits it may shorten to catch up.
enum class WaitKind : std::uint8_t {
    Plain,    // a clock phase: may be shortened to half its length
    Recovery, // the SAA1057 latching a word: never shortened
};

// One more step of the frame being built (BuildFrame, BusFrame.h). Outside
// a build they reach no bus: a frame is sent through the bus object
// (link/Bus.h) that the program hands to whoever sends.
void OUTPORT(std::uint16_t port, int value);
void DELAY(int ms, WaitKind kind = WaitKind::Plain);

// What became of a line call.
enum class LineCall : std::uint8_t {
    Done,    // the levels went out (or nothing had to change)
    Failed,  // the call did not reach the device: the frame ends here
    Skipped, // the device cannot drive that output at all, as it said
             // before: the frame goes on without it, and is not whole
};

// A serial device or a stand-in that carries the three bus lines. The frame
// player owns it: every call comes from the player's thread, but for
// readInputs.
class BusDriver {
  public:
    virtual ~BusDriver() = default;
    // Opens the device for the mode text ("com1:9600,N,8,1"); false when it
    // cannot (the driver reports why, once).
    virtual bool open(const QString &mode) = 0;
    // The line calls; failureText() says why one failed or was skipped.
    virtual LineCall setData(bool high) = 0;                    // TxD break on or off
    virtual LineCall setClockAndLatch(bool clb, bool dlen) = 0; // DTR and RTS in one write
    virtual QString name() const = 0;
    // Why the last line call failed, as a phrase for a notice.
    virtual QString failureText() const { return {}; }
    // Before a frame, never inside one: a device that went away may be
    // opened again here.
    virtual void betweenFrames() {}
    // A line call that changes no level at the chip, to learn whether the
    // device answers again after a failure. True when it went through.
    virtual bool probe() { return true; }
    // The port's inputs (the receiver's carrier line), from any thread.
    // False when the device has none or cannot tell.
    virtual bool readInputs(ModemInputs * /*inputs*/) { return false; }
};

// Where DELAY's waits go: the real clock sleeps, a virtual one only counts.
class BusClock {
  public:
    virtual ~BusClock() = default;
    virtual void delay(int ms, WaitKind kind) = 0;
    virtual std::int64_t nowNs() const = 0;
    // Before each write: a frame's timing starts with its first write.
    virtual void writeStarts() {}
    // A new frame begins: its waits owe nothing to the frame before.
    virtual void beginChain() {}
};

// Waits on absolute deadlines so that lateness does not add up over a frame:
// each deadline is the previous one plus the new wait, so a write that came
// late shortens the next waits instead of pushing the rest of the frame
// back. A chain starts at the first write of each frame (beginChain), or
// after a gap or a stall longer than ChainBreakNs, which no frame should
// try to catch up on; so a frame of n writes, each followed by a wait of d,
// lasts n x d.
//
// Catching up never takes a wait below half its length (and never below
// MinHoldNs): whoever chose a slow clock for a slow level shifter keeps at
// least half of every hold they chose. A recovery wait, between a load
// pulse and the next DLEN rise, is never shortened at all. A late step
// therefore makes the frame longer when the floors leave nothing to catch
// up with.
//
// The time source is left to the subclass: the real clock, or a virtual one
// in the tests that injects stalls.
class DeadlineClock : public BusClock {
  public:
    void delay(int ms, WaitKind kind) override;
    std::int64_t nowNs() const override { return timeNs(); }
    void writeStarts() override;
    void beginChain() override { m_newChain = true; }

    // Up to this far behind (a scheduler stall, a slow adapter) later waits
    // are shortened to catch up; further behind, the chain starts anew.
    static constexpr std::int64_t ChainBreakNs = 50000000;
    // Shortest wait even while catching up: the SAA1057 needs CLB high and
    // low for 5 us, and an on-board UART changes a line within microseconds.
    static constexpr std::int64_t MinHoldNs = 5000;

    // The shortest a wait of stepNs may last while the clock catches up.
    static constexpr std::int64_t shortestWaitNs(std::int64_t stepNs, WaitKind kind) {
        if (kind == WaitKind::Recovery) {
            return stepNs;
        }
        return stepNs / 2 > MinHoldNs ? stepNs / 2 : MinHoldNs;
    }

    // Where a wait of stepNs ends that is asked for at nowNs, after a wait
    // that ended at lastDeadlineNs (0: none yet); anchorNs is when the write
    // that opened a new chain started (0: none).
    static std::int64_t nextDeadline(std::int64_t lastDeadlineNs, std::int64_t nowNs,
                                     std::int64_t stepNs, bool newChain, std::int64_t anchorNs = 0);
    static bool chainBroken(std::int64_t lastDeadlineNs, std::int64_t nowNs, bool newChain);

  protected:
    virtual std::int64_t timeNs() const = 0;
    // Returns once the time source has reached untilNs.
    virtual void waitUntil(std::int64_t untilNs) = 0;

  private:
    std::int64_t m_deadlineNs = 0; // end of the last wait
    std::int64_t m_anchorNs = 0;   // start of the write that opens a new chain
    bool m_newChain = false;       // beginChain since the last wait
};

// The deadline clock on the monotonic clock: sleeps, and spins the last
// stretch of each wait. The thread that waits on it (the frame player's)
// tightens its own timer slack.
class RealClock final : public DeadlineClock {
  public:
    // Waits shorter than this are spun instead of slept.
    static constexpr std::int64_t SpinBelowNs = 100000;

  protected:
    std::int64_t timeNs() const override;
    void waitUntil(std::int64_t untilNs) override;
};

// Advances by each wait without sleeping: for tests full of 20 ms frames.
class VirtualClock final : public BusClock {
  public:
    void delay(int ms, WaitKind) override {
        if (ms > 0) {
            m_nowNs += std::int64_t(ms) * 1000000;
        }
    }
    std::int64_t nowNs() const override { return m_nowNs; }

  private:
    std::int64_t m_nowNs = 0;
};

// One bus operation as the program issued it. Whoever wants to see them
// joins the bus's listeners (BusTaps.h).
struct BusEvent {
    enum Kind : std::uint8_t { Write, Wait };
    Kind kind;
    std::uint16_t port;                  // Write: 763 or 764 (other ports are recorded too)
    std::uint8_t value;                  // Write: low 8 bits of the value
    int ms;                              // Wait: milliseconds
    std::int64_t tNs;                    // clock time when issued
    WaitKind waitKind = WaitKind::Plain; // Wait: what it is for
};
