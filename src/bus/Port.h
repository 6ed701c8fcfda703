// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The three bus operations every frame goes through, and the driver
// interface behind them.
//
// Port 763 is the UART's line control register: bit 6 (64) holds TxD in the
// break state, which carries DATA. Port 764 is the modem control register:
// bit 0 is DTR (CLB), bit 1 is RTS (DLEN). Only the low 8 bits of a value
// count; other ports change nothing.

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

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
    Plain,    // a clock phase: the chips need only microseconds
    Recovery, // the SAA1057 latching a word: after word A it needs 1.3 ms
};

int OPENCOM(const char *mode);
void OUTPORT(std::uint16_t port, int value);
void DELAY(int ms, WaitKind kind = WaitKind::Plain);

// A serial device or a stand-in that carries the three bus lines.
class BusDriver {
  public:
    virtual ~BusDriver() = default;
    // Opens the device for the mode text ("com1:9600,N,8,1"); false when it
    // cannot (the driver reports why, once).
    virtual bool open(const QString &mode) = 0;
    virtual void setData(bool high) = 0;                    // TxD break on or off
    virtual void setClockAndLatch(bool clb, bool dlen) = 0; // DTR and RTS in one write
    virtual QString name() const = 0;
};

// Where DELAY's waits go: the real clock sleeps, a virtual one only counts.
class BusClock {
  public:
    virtual ~BusClock() = default;
    virtual void delay(int ms, WaitKind kind) = 0;
    virtual std::int64_t nowNs() const = 0;
    // Called by OUTPORT before each write: a frame's timing starts with its
    // first write.
    virtual void writeStarts() {}
};

// Waits on absolute deadlines so that lateness does not add up over a frame:
// while waits follow one another inside one handler, each deadline is the
// previous one plus the new wait, so a write that came late shortens the next
// wait instead of pushing the rest of the frame back. A new chain starts at
// the first write after the event loop has gone idle (or after a gap longer
// than ChainBreakNs where there is no event loop, or after a stall no frame
// should try to catch up on), so a frame of n writes, each followed by a wait
// of d, lasts n x d.
//
// Catching up never takes a wait below the chips' minimums: a plain wait
// lasts at least MinHoldNs, a recovery wait at least RecoveryHoldNs or, if it
// is shorter, its own length. The frames mark as recovery every wait between
// a load pulse and the next DLEN rise, so the SAA1057 gets at least two of
// them there: 2 ms at the 1 ms clock, 3 ms at the others.
//
// The time source is left to the subclass: the real clock, or a virtual one
// in the tests that injects stalls.
class DeadlineClock : public BusClock {
  public:
    DeadlineClock();
    ~DeadlineClock() override;
    DeadlineClock(const DeadlineClock &) = delete;
    DeadlineClock &operator=(const DeadlineClock &) = delete;

    void delay(int ms, WaitKind kind) override;
    std::int64_t nowNs() const override { return timeNs(); }
    void writeStarts() override;

    // Up to this far behind (a scheduler stall, a slow adapter) later waits
    // are shortened to catch up; further behind, the chain starts anew.
    static constexpr std::int64_t ChainBreakNs = 50000000;
    // Shortest wait even while catching up: the SAA1057 needs CLB high and
    // low for 5 us, and an on-board UART changes a line within microseconds.
    static constexpr std::int64_t MinHoldNs = 5000;
    // Shortest recovery wait: with two of them the SAA1057 gets more than
    // the 1.3 ms it needs after word A's load pulse (SLA 1).
    static constexpr std::int64_t RecoveryHoldNs = 1500000;

    // Where a wait of stepNs ends that is asked for at nowNs, after a wait
    // that ended at lastDeadlineNs (0: none yet); anchorNs is when the write
    // that opened a new chain started (0: none).
    static std::int64_t nextDeadline(std::int64_t lastDeadlineNs, std::int64_t nowNs,
                                     std::int64_t stepNs, bool loopWentIdle,
                                     std::int64_t anchorNs = 0);
    static bool chainBroken(std::int64_t lastDeadlineNs, std::int64_t nowNs, bool loopWentIdle);

  protected:
    virtual std::int64_t timeNs() const = 0;
    // Returns once the time source has reached untilNs.
    virtual void waitUntil(std::int64_t untilNs) = 0;

  private:
    void watchEventLoop();

    std::int64_t m_deadlineNs = 0; // end of the last wait
    std::int64_t m_anchorNs = 0;   // start of the write that opens a new chain
    bool m_loopWentIdle = false;   // the event loop blocked since the last wait
    std::unique_ptr<struct DeadlineClockWatch> m_watch;
};

// The deadline clock on the monotonic clock: sleeps, and spins the last
// stretch of each wait.
class RealClock final : public DeadlineClock {
  public:
    RealClock();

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
// joins the listeners of BusTaps.h.
struct BusEvent {
    enum Kind : std::uint8_t { Write, Wait };
    Kind kind;
    std::uint16_t port;                  // Write: 763 or 764 (other ports are recorded too)
    std::uint8_t value;                  // Write: low 8 bits of the value
    int ms;                              // Wait: milliseconds
    std::int64_t tNs;                    // clock time when issued
    WaitKind waitKind = WaitKind::Plain; // Wait: what it is for
};

// Puts a driver and a clock behind OPENCOM/OUTPORT/DELAY. Until something
// is installed the bus is a simulated one on the real clock.
void InstallBus(std::unique_ptr<BusDriver> driver, std::unique_ptr<BusClock> clock);
BusDriver &CurrentBusDriver();
BusClock &CurrentBusClock();

// Runs send with OUTPORT and DELAY only noting what they are given: the
// installed bus, its listeners and its clock see none of it, and no wait
// is slept (the events' times count the waits from 0). For working out what
// a frame would cost without sending it.
std::vector<BusEvent> CaptureBusOperations(const std::function<void()> &send);
