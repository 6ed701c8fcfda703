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

inline constexpr std::uint16_t LinePort = 763;  // line control register: DATA via break
inline constexpr std::uint16_t ModemPort = 764; // modem control register: CLB = DTR, DLEN = RTS

int OPENCOM(const char *mode);
void OUTPORT(std::uint16_t port, int value);
void DELAY(int ms);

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
    virtual void delay(int ms) = 0;
    virtual std::int64_t nowNs() const = 0;
    // Called by OUTPORT before each write: a frame's timing starts with its
    // first write.
    virtual void writeStarts() {}
};

// Sleeps on absolute deadlines so that lateness does not add up over a frame:
// while waits follow one another inside one handler, each deadline is the
// previous one plus the new wait, so a write that came late shortens the next
// wait instead of pushing the rest of the frame back. A new chain starts at
// the first write after the event loop has gone idle (or after a gap longer
// than ChainBreakNs where there is no event loop, or after a stall no frame
// should try to catch up on), so a frame of n writes, each followed by a wait
// of d, lasts n x d.
class RealClock final : public BusClock {
  public:
    RealClock();
    ~RealClock() override;
    RealClock(const RealClock &) = delete;
    RealClock &operator=(const RealClock &) = delete;

    void delay(int ms) override;
    std::int64_t nowNs() const override;
    void writeStarts() override;

    // Up to this far behind (a scheduler stall, a slow adapter) later waits
    // are shortened to catch up; further behind, the chain starts anew.
    static constexpr std::int64_t ChainBreakNs = 50000000;
    // Shortest wait even while catching up: the SAA1057 needs CLB high and
    // low for 5 us, and an on-board UART changes a line within microseconds.
    static constexpr std::int64_t MinHoldNs = 5000;
    // Waits shorter than this are spun instead of slept.
    static constexpr std::int64_t SpinBelowNs = 100000;

    // Where a wait of stepNs ends that is asked for at nowNs, after a wait
    // that ended at lastDeadlineNs (0: none yet); anchorNs is when the write
    // that opened a new chain started (0: none).
    static std::int64_t nextDeadline(std::int64_t lastDeadlineNs, std::int64_t nowNs,
                                     std::int64_t stepNs, bool loopWentIdle,
                                     std::int64_t anchorNs = 0);
    static bool chainBroken(std::int64_t lastDeadlineNs, std::int64_t nowNs, bool loopWentIdle);

  private:
    void watchEventLoop();

    std::int64_t m_deadlineNs = 0; // end of the last wait
    std::int64_t m_anchorNs = 0;   // start of the write that opens a new chain
    bool m_loopWentIdle = false;   // the event loop blocked since the last wait
    std::unique_ptr<struct RealClockWatch> m_watch;
};

// Advances by each wait without sleeping: for tests full of 20 ms frames.
class VirtualClock final : public BusClock {
  public:
    void delay(int ms) override {
        if (ms > 0) {
            m_nowNs += std::int64_t(ms) * 1000000;
        }
    }
    std::int64_t nowNs() const override { return m_nowNs; }

  private:
    std::int64_t m_nowNs = 0;
};

// One bus operation as the program issued it.
struct BusEvent {
    enum Kind : std::uint8_t { Write, Wait };
    Kind kind;
    std::uint16_t port; // Write: 763 or 764 (other ports are recorded too)
    std::uint8_t value; // Write: low 8 bits of the value
    int ms;             // Wait: milliseconds
    std::int64_t tNs;   // clock time when issued
};

// Puts a driver and a clock behind OPENCOM/OUTPORT/DELAY. Until something
// is installed the bus is a simulated one on the real clock.
void InstallBus(std::unique_ptr<BusDriver> driver, std::unique_ptr<BusClock> clock);
BusDriver &CurrentBusDriver();
BusClock &CurrentBusClock();

// An observer that sees every operation in call order (bus monitor, traces).
// Must be cheap: it runs inside a frame.
using BusTap = std::function<void(const BusEvent &)>;
void SetBusTap(BusTap tap);
