// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Plays the bus's frames on a thread of its own, one at a time, in the order
// they were made, on the deadline clock, so that the window repaints and
// answers while a frame goes out and no scheduler hiccup of the window
// squeezes a pulse.
//
// The player owns the driver and the clock: they are used on its thread
// only, and everything else reaches them through runOnBus. A frame is a
// value handed over whole; the player reads nothing of the window's state.
//
// What the player did comes back to the thread that made it through the
// event loop: each operation, as it went out, to the bus's listeners
// (BusTaps.h), and for each frame what became of it. A line call that fails
// ends its frame; a tuning that did not go out whole is kept, and once a
// line call works again (a later frame, or a probe of the port every second)
// it is sent again, whole, unless a newer tuning has gone out meanwhile.
//
// The tunings that wait behind the frame in flight never add up to more
// than QueueBoundNs of nominal frame time: a tuning beyond that takes the
// place of the newest waiting one, so that the chip ends where the last
// click says and a burst of clicks costs neither minutes nor memory.

#include "bus/BusFrame.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class BusTaps;
struct ModemInputs;

// What became of one frame.
struct FrameReport {
    std::uint64_t id = 0;
    bool whole = false;   // every step went out
    bool dropped = false; // never started: the program is ending, or a newer tuning took its place
    bool resend = false;  // a failed tuning sent again by the player itself
    bool tuning = false;
    bool kept = false;            // cut short: it is sent again once the port answers
    std::uint64_t original = 0;   // a resend: the number of the frame it sends again
    std::uint64_t replacedBy = 0; // dropped for this newer tuning
    QString what;                 // BusFrame::what
    QString failure;              // why a line call failed
};

// How a frame joins those that wait.
enum class SendPolicy : std::uint8_t {
    Queue,          // behind the others, within the bound on waiting tunings
    ReplaceWaiting, // a tuning that takes the place of every waiting tuning
};

class FramePlayer final : public QObject {
    Q_OBJECT

  public:
    // Starts the thread that plays on driver and clock; every operation
    // goes to taps.
    FramePlayer(BusTaps &taps, std::unique_ptr<BusDriver> driver, std::unique_ptr<BusClock> clock,
                QObject *parent = nullptr);
    // Stops after finish(); the driver is released on the player's thread.
    ~FramePlayer() override;
    FramePlayer(const FramePlayer &) = delete;
    FramePlayer &operator=(const FramePlayer &) = delete;

    // From the owner's thread: the frame goes out after those queued before
    // it. Returns its number; 0 for an empty frame, which is not sent.
    std::uint64_t queue(BusFrame frame, SendPolicy policy = SendPolicy::Queue);
    // Runs work on the player's thread as soon as the frame in flight has
    // ended, ahead of the queued frames, and returns once it has run. On
    // the player's thread itself it runs at once.
    void runOnBus(const std::function<void(BusDriver &, BusClock &)> &work);
    // Puts another driver and clock in place once the frame in flight has
    // ended, and runs then on the new driver before any frame that waits
    // plays on it (to open it). The old driver is released on the player's
    // thread, which closes its device there.
    void install(std::unique_ptr<BusDriver> driver, std::unique_ptr<BusClock> clock,
                 const std::function<void(BusDriver &)> &then = {});
    // The port's inputs, from the owner's thread also while a frame goes
    // out; false when the device has none or cannot tell.
    bool readInputs(ModemInputs *inputs);
    // Drops the frames that have not started; each is reported dropped.
    void dropQueued();
    // For the end of the program: drops the queued frames and lets the one
    // in flight finish, waiting at most its nominal length and a second
    // more before it is abandoned at its next step. Work sent after this
    // still runs; frames are no longer played.
    void finish();

    // From the first frame queued until the last one has ended and its
    // operations have reached the listeners.
    bool busy() const { return m_open > 0; }
    // The frames of the present busy spell, by their waits: all of them,
    // and the part that has gone out.
    std::int64_t spellNominalNs() const { return m_spellNs; }
    std::int64_t spellSentNs() const;
    // What is left of the frame in flight and the queued ones, nominally.
    std::int64_t remainingNs() const;
    std::uint64_t lastQueued() const { return m_lastId; }
    // Whether a tuning that failed is kept to be sent again.
    bool holdsFailedTuning() const { return m_failedKept; }

    // Runs the event loop until the player is idle and all it did has been
    // reported; false after timeoutMs. For shutdown and tests.
    bool waitForIdle(int timeoutMs);

    // Smallest gap between two probes of a port that failed a tuning.
    static constexpr std::int64_t ProbeIntervalNs = 1000000000;
    // The most nominal frame time of tunings waiting behind the one in flight.
    static constexpr std::int64_t QueueBoundNs = 5000000000;

  signals:
    void busyChanged(bool busy);
    // The first wait of a busy spell went out: from here the window shows
    // that it is sending.
    void firstWait();
    void frameFinished(const FrameReport &report);

  private:
    struct Shared;
    void post();
    // Called by name through the event loop: the call is made and handed
    // over inside Qt, whose own locks order it after what post() stored.
    Q_INVOKABLE void drain();
    void startSpell(std::int64_t sentNs);
    void playerLoop();

    BusTaps &m_taps;
    std::unique_ptr<Shared> m_shared;
    int m_open = 0; // frames queued or started and not reported ended
    bool m_waitSeen = false;
    bool m_failedKept = false;
    std::int64_t m_spellNs = 0;
    std::int64_t m_spellSentBaseNs = 0; // the player's count of waits sent when the spell began
    std::uint64_t m_lastId = 0;
};
