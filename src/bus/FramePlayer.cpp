// SPDX-License-Identifier: GPL-3.0-or-later

#include "bus/FramePlayer.h"

#include "bus/BusTaps.h"
#include "bus/MonotonicClock.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

namespace {

// Slack on top of a frame's nominal length when the program waits for it
// to finish before it ends.
constexpr std::int64_t FinishSlackNs = 1000000000;

} // namespace

struct FramePlayer::Shared {
    struct Item {
        std::uint64_t id = 0;
        BusFrame frame;
        std::function<void(BusDriver &, BusClock &)> work; // instead of a frame
        bool *done = nullptr;                              // set once work has run
    };
    // What the player thread hands back to the owner's thread.
    struct Out {
        enum Kind { Event, Started, Ended } kind;
        BusEvent event{};
        FrameReport report;
        std::int64_t nominalNs = 0; // Started: the frame's length
        std::int64_t sentNs = 0;    // Started: the player's count when it started
    };

    std::mutex mutex;
    std::condition_variable wake;     // the player: something to do
    std::condition_variable workDone; // runOnBus: the work has run
    std::deque<Item> queue;
    bool stopping = false;
    bool exited = false;             // the player's loop has ended
    bool finished = false;           // the program ends: frames are no longer played
    bool playing = false;            // a frame is in flight
    std::int64_t inFlightLeftNs = 0; // its nominal length not yet gone out
    std::atomic<std::int64_t> sentNs{0};
    std::atomic<bool> abandon{false}; // end the frame in flight at its next step

    std::mutex outMutex;
    std::vector<Out> out;
    bool drainPosted = false;

    // The driver and the clock belong to the player's thread. They are
    // swapped there, under driverMutex, which the owner's thread also takes
    // to read the inputs.
    std::mutex driverMutex;
    std::unique_ptr<BusDriver> driver;
    std::unique_ptr<BusClock> clock;

    QThread *thread = nullptr;
    // The player thread's own.
    std::optional<BusFrame> failedTuning;
    std::uint64_t failedId = 0;
    std::int64_t lastProbeNs = 0;
    std::uint64_t nextResendId = std::uint64_t(1) << 62;
};

FramePlayer::FramePlayer(BusTaps &taps, std::unique_ptr<BusDriver> driver,
                         std::unique_ptr<BusClock> clock, QObject *parent)
    : QObject(parent), m_taps(taps), m_shared(std::make_unique<Shared>()) {
    m_shared->driver = std::move(driver);
    m_shared->clock = std::move(clock);
    m_shared->thread = QThread::create([this] { playerLoop(); });
    m_shared->thread->setObjectName(QStringLiteral("frame player"));
    m_shared->thread->start(QThread::TimeCriticalPriority);
}

FramePlayer::~FramePlayer() {
    Shared &s = *m_shared;
    finish();
    {
        std::unique_lock lock(s.mutex);
        s.stopping = true;
        s.wake.notify_all();
        // The loop's last word, under the lock: what it did happens before
        // the shared state goes (QThread::wait alone orders it only inside Qt).
        s.workDone.wait(lock, [&] { return s.exited; });
    }
    s.thread->wait();
    delete s.thread;
}

void FramePlayer::finish() {
    Shared &s = *m_shared;
    dropQueued();
    std::unique_lock lock(s.mutex);
    s.finished = true;
    const auto deadline =
        std::chrono::steady_clock::now() +
        std::chrono::nanoseconds(std::max<std::int64_t>(s.inFlightLeftNs, 0) + FinishSlackNs);
    // The frame in flight finishes: the chip never gets half a word because
    // the program ends.
    s.workDone.wait_until(lock, deadline, [&] { return !s.playing; });
    s.abandon = true;
    s.workDone.wait(lock, [&] { return !s.playing; });
}

std::uint64_t FramePlayer::queue(BusFrame frame, SendPolicy policy) {
    if (frame.empty()) {
        return 0;
    }
    Shared &s = *m_shared;
    const std::uint64_t id = ++m_lastId;
    const std::int64_t nominal = frame.nominalNs();
    const bool tuning = frame.tuning;
    if (m_open++ == 0) {
        startSpell(s.sentNs);
    }
    std::vector<Shared::Out> replaced;
    {
        const std::lock_guard lock(s.mutex);
        if (tuning) {
            // The newest waiting tunings give way, newest first, while this
            // one would not fit the bound; a replacing tuning takes the
            // place of all of them.
            std::int64_t waitingNs = 0;
            for (const Shared::Item &item : s.queue) {
                waitingNs += item.frame.tuning ? item.frame.nominalNs() : 0;
            }
            for (auto it = s.queue.end(); it != s.queue.begin();) {
                --it;
                if (!it->frame.tuning || it->work) {
                    continue;
                }
                if (policy != SendPolicy::ReplaceWaiting && waitingNs + nominal <= QueueBoundNs) {
                    break;
                }
                FrameReport report;
                report.id = it->id;
                report.dropped = true;
                report.tuning = true;
                report.replacedBy = id;
                report.what = it->frame.what;
                report.failure = QStringLiteral("a newer tuning took its place");
                const std::int64_t gone = it->frame.nominalNs();
                waitingNs -= gone;
                m_spellNs -= gone;
                replaced.push_back(Shared::Out{Shared::Out::Ended, {}, report});
                it = s.queue.erase(it);
            }
        }
        s.queue.push_back(Shared::Item{id, std::move(frame), {}, nullptr});
    }
    m_spellNs += nominal;
    if (!replaced.empty()) {
        const std::lock_guard lock(s.outMutex);
        s.out.insert(s.out.end(), replaced.begin(), replaced.end());
    }
    s.wake.notify_all();
    post();
    return id;
}

void FramePlayer::runOnBus(const std::function<void(BusDriver &, BusClock &)> &work) {
    Shared &s = *m_shared;
    if (QThread::currentThread() == s.thread) {
        work(*s.driver, *s.clock);
        return;
    }
    bool done = false;
    std::unique_lock lock(s.mutex);
    s.queue.push_front(Shared::Item{0, {}, work, &done});
    s.wake.notify_all();
    s.workDone.wait(lock, [&] { return done; });
}

void FramePlayer::install(std::unique_ptr<BusDriver> driver, std::unique_ptr<BusClock> clock,
                          const std::function<void(BusDriver &)> &then) {
    Shared &s = *m_shared;
    // The swap and what follows it are one piece of work: no waiting frame
    // can slip in between and play on a device that is not open yet.
    runOnBus([&](BusDriver &, BusClock &) {
        std::unique_ptr<BusDriver> old;
        {
            const std::lock_guard lock(s.driverMutex);
            old = std::exchange(s.driver, std::move(driver));
            if (clock) {
                s.clock = std::move(clock);
            }
        }
        old.reset(); // its device is closed here, on the player's thread
        if (then) {
            then(*s.driver);
        }
    });
}

bool FramePlayer::readInputs(ModemInputs *inputs) {
    Shared &s = *m_shared;
    const std::lock_guard lock(s.driverMutex);
    return s.driver && s.driver->readInputs(inputs);
}

void FramePlayer::dropQueued() {
    Shared &s = *m_shared;
    std::vector<Shared::Out> dropped;
    {
        const std::lock_guard lock(s.mutex);
        for (auto it = s.queue.begin(); it != s.queue.end();) {
            if (it->work) {
                ++it;
                continue;
            }
            FrameReport report;
            report.id = it->id;
            report.dropped = true;
            report.tuning = it->frame.tuning;
            report.what = it->frame.what;
            report.failure = QStringLiteral("the program ended before it was sent");
            dropped.push_back(Shared::Out{Shared::Out::Ended, {}, report});
            it = s.queue.erase(it);
        }
    }
    if (!dropped.empty()) {
        const std::lock_guard lock(s.outMutex);
        s.out.insert(s.out.end(), dropped.begin(), dropped.end());
    }
    post();
}

void FramePlayer::startSpell(std::int64_t sentNs) {
    m_spellNs = 0;
    m_spellSentBaseNs = sentNs;
    m_waitSeen = false;
    emit busyChanged(true);
}

std::int64_t FramePlayer::spellSentNs() const {
    return std::clamp(m_shared->sentNs.load() - m_spellSentBaseNs, std::int64_t(0), m_spellNs);
}

std::int64_t FramePlayer::remainingNs() const {
    Shared &s = *m_shared;
    const std::lock_guard lock(s.mutex);
    std::int64_t left = s.playing ? s.inFlightLeftNs : 0;
    for (const Shared::Item &item : s.queue) {
        left += item.frame.nominalNs();
    }
    return left;
}

bool FramePlayer::waitForIdle(int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        drain();
        if (!busy()) {
            return true;
        }
        if (deadline.hasExpired()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::usleep(200);
    }
}

// Player thread: hands what happened to the owner's thread.
void FramePlayer::post() {
    Shared &s = *m_shared;
    {
        const std::lock_guard lock(s.outMutex);
        if (s.drainPosted || s.out.empty()) {
            return;
        }
        s.drainPosted = true;
    }
    QMetaObject::invokeMethod(this, "drain", Qt::QueuedConnection);
}

// Owner's thread: tells the listeners and the owner what the player did.
void FramePlayer::drain() {
    Shared &s = *m_shared;
    std::vector<Shared::Out> items;
    {
        const std::lock_guard lock(s.outMutex);
        items.swap(s.out);
        s.drainPosted = false;
    }
    bool events = false;
    for (const Shared::Out &item : items) {
        switch (item.kind) {
        case Shared::Out::Event:
            events = true;
            if (!m_waitSeen && item.event.kind == BusEvent::Wait && item.event.ms > 0) {
                m_waitSeen = true;
                emit firstWait();
            }
            m_taps.dispatch(item.event);
            break;
        case Shared::Out::Started:
            // A resend the player started by itself.
            if (m_open++ == 0) {
                startSpell(item.sentNs);
            }
            m_spellNs += item.nominalNs;
            break;
        case Shared::Out::Ended:
            if (item.report.tuning && !item.report.dropped) {
                m_failedKept = item.report.kept;
            }
            emit frameFinished(item.report);
            if (--m_open == 0) {
                m_taps.endTransmission();
                emit busyChanged(false);
            }
            break;
        }
    }
    if (events && busy()) {
        m_taps.goesOn();
    }
}

void FramePlayer::playerLoop() {
    Shared &s = *m_shared;
    TightenThreadTimers();
    auto tap = [&s, this](const BusEvent &event) {
        if (event.kind == BusEvent::Wait && event.ms > 0) {
            const std::int64_t ns = std::int64_t(event.ms) * 1000000;
            s.sentNs += ns;
            const std::lock_guard lock(s.mutex);
            s.inFlightLeftNs -= ns;
        }
        {
            const std::lock_guard lock(s.outMutex);
            s.out.push_back(Shared::Out{Shared::Out::Event, event, {}});
        }
        post();
    };
    auto play = [&](const BusFrame &frame, std::uint64_t id, std::uint64_t original) {
        s.driver->betweenFrames();
        const FrameOutcome outcome = PlayFrame(frame, *s.driver, *s.clock, tap, &s.abandon);
        FrameReport report;
        report.id = id;
        report.whole = outcome.whole;
        report.resend = original != 0;
        report.original = original;
        report.tuning = frame.tuning;
        report.what = frame.what;
        report.failure = outcome.failure;
        // Once a line call works again, the failed tuning goes out again.
        bool lineCallWorked = false;
        for (std::size_t i = 0; i < outcome.stepsDone; ++i) {
            lineCallWorked = lineCallWorked || frame.steps[i].kind == BusEvent::Write;
        }
        if (frame.tuning) {
            // A frame cut short is sent again; one that went on without a
            // line the device cannot drive would not fare better, and still
            // replaces an older failed tuning at the chip.
            if (outcome.stepsDone < frame.steps.size() && !s.abandon) {
                s.failedTuning = frame;
                s.failedId = original != 0 ? original : id;
                report.kept = true;
            } else {
                s.failedTuning.reset();
            }
        }
        {
            const std::lock_guard lock(s.outMutex);
            s.out.push_back(Shared::Out{Shared::Out::Ended, {}, report});
        }
        post();
        return outcome.whole && lineCallWorked && !frame.tuning && s.failedTuning.has_value();
    };
    auto resend = [&] {
        // Reported as started before its operations, so that the owner
        // counts it among the frames it waits for.
        const BusFrame frame = *s.failedTuning;
        const std::uint64_t id = s.nextResendId++;
        {
            const std::lock_guard lock(s.outMutex);
            s.out.push_back(
                Shared::Out{Shared::Out::Started, {}, {}, frame.nominalNs(), s.sentNs.load()});
        }
        {
            const std::lock_guard lock(s.mutex);
            s.playing = true;
            s.inFlightLeftNs = frame.nominalNs();
        }
        play(frame, id, s.failedId);
        const std::lock_guard lock(s.mutex);
        s.playing = false;
        s.workDone.notify_all();
    };

    std::unique_lock lock(s.mutex);
    for (;;) {
        if (s.queue.empty() && !s.stopping) {
            if (s.failedTuning && !s.finished) {
                // Ask the port every second whether it answers again.
                s.wake.wait_for(lock, std::chrono::nanoseconds(ProbeIntervalNs));
                if (s.queue.empty() && !s.stopping && !s.finished &&
                    MonotonicNs() - s.lastProbeNs >= ProbeIntervalNs) {
                    s.lastProbeNs = MonotonicNs();
                    lock.unlock();
                    s.driver->betweenFrames();
                    if (s.driver->probe()) {
                        resend();
                    }
                    lock.lock();
                }
            } else {
                s.wake.wait(lock);
            }
            continue;
        }
        if (s.queue.empty()) {
            break; // stopping
        }
        Shared::Item item = std::move(s.queue.front());
        s.queue.pop_front();
        if (item.work) {
            lock.unlock();
            item.work(*s.driver, *s.clock);
            lock.lock();
            *item.done = true;
            s.workDone.notify_all();
            continue;
        }
        if (s.finished) {
            // The program ends: a frame sent after the end is not played.
            FrameReport report;
            report.id = item.id;
            report.dropped = true;
            report.tuning = item.frame.tuning;
            report.what = item.frame.what;
            report.failure = QStringLiteral("the program ended before it was sent");
            lock.unlock();
            {
                const std::lock_guard outLock(s.outMutex);
                s.out.push_back(Shared::Out{Shared::Out::Ended, {}, report});
            }
            post();
            lock.lock();
            continue;
        }
        s.playing = true;
        s.inFlightLeftNs = item.frame.nominalNs();
        lock.unlock();
        const bool healed = play(item.frame, item.id, 0);
        if (healed) {
            resend();
        }
        lock.lock();
        s.playing = false;
        s.workDone.notify_all();
    }
    lock.unlock();
    // The driver is released where it lived.
    {
        const std::lock_guard driverLock(s.driverMutex);
        s.driver.reset();
    }
    post();
    lock.lock();
    s.exited = true;
    s.workDone.notify_all();
}
