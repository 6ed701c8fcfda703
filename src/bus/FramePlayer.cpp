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

std::atomic<FramePlayer *> g_current{nullptr};

// Slack on top of a frame's nominal length when the program waits for it
// to finish before it ends.
constexpr std::int64_t FinishSlackNs = 1000000000;

} // namespace

struct FramePlayer::Shared {
    struct Item {
        std::uint64_t id = 0;
        BusFrame frame;
        std::function<void()> work; // instead of a frame
        bool *done = nullptr;       // set once work has run
    };
    // What the player thread hands back to the window's thread.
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
    bool playing = false;                // a frame is in flight
    std::int64_t inFlightLeftNs = 0; // its nominal length not yet gone out
    std::atomic<std::int64_t> sentNs{0};
    std::atomic<bool> abandon{false}; // end the frame in flight at its next step

    std::mutex outMutex;
    std::vector<Out> out;
    bool drainPosted = false;

    QThread *thread = nullptr;
    // The player thread's own.
    std::optional<BusFrame> failedTuning;
    std::int64_t lastProbeNs = 0;
    std::uint64_t nextResendId = std::uint64_t(1) << 62;
};

FramePlayer::FramePlayer(QObject *parent) : QObject(parent), m_shared(std::make_unique<Shared>()) {
    FramePlayer *none = nullptr;
    if (!g_current.compare_exchange_strong(none, this)) {
        qFatal("FramePlayer: a player is installed already");
    }
    m_shared->thread = QThread::create([this] { playerLoop(); });
    m_shared->thread->setObjectName(QStringLiteral("frame player"));
    m_shared->thread->start(QThread::TimeCriticalPriority);
}

FramePlayer::~FramePlayer() {
    Shared &s = *m_shared;
    finish();
    {
        const std::lock_guard lock(s.mutex);
        s.stopping = true;
    }
    s.wake.notify_all();
    s.thread->wait();
    delete s.thread;
    g_current = nullptr;
}

void FramePlayer::finish() {
    Shared &s = *m_shared;
    dropQueued();
    std::unique_lock lock(s.mutex);
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::nanoseconds(std::max<std::int64_t>(s.inFlightLeftNs, 0) +
                                                   FinishSlackNs);
    // The frame in flight finishes: the chip never gets half a word because
    // the program ends.
    s.workDone.wait_until(lock, deadline, [&] { return !s.playing; });
    s.abandon = true;
    s.workDone.wait(lock, [&] { return !s.playing; });
    // Nothing queued from now on plays: the program ends.
}

FramePlayer *FramePlayer::current() {
    return g_current.load();
}

std::uint64_t FramePlayer::queue(BusFrame frame) {
    Shared &s = *m_shared;
    const std::uint64_t id = ++m_lastId;
    const std::int64_t nominal = frame.nominalNs();
    if (m_open++ == 0) {
        startSpell(s.sentNs);
    }
    m_spellNs += nominal;
    {
        const std::lock_guard lock(s.mutex);
        s.queue.push_back(Shared::Item{id, std::move(frame), {}, nullptr});
    }
    s.wake.notify_all();
    return id;
}

void FramePlayer::runOnBus(const std::function<void()> &work) {
    Shared &s = *m_shared;
    if (QThread::currentThread() == s.thread) {
        work();
        return;
    }
    bool done = false;
    std::unique_lock lock(s.mutex);
    s.queue.push_front(Shared::Item{0, {}, work, &done});
    s.wake.notify_all();
    s.workDone.wait(lock, [&] { return done; });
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
    BusTaps::holdBurstOpen(true);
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

// Player thread: hands what happened to the window's thread.
void FramePlayer::post() {
    Shared &s = *m_shared;
    {
        const std::lock_guard lock(s.outMutex);
        if (s.drainPosted || s.out.empty()) {
            return;
        }
        s.drainPosted = true;
    }
    QMetaObject::invokeMethod(this, [this] { drain(); }, Qt::QueuedConnection);
}

// Window's thread: tells the listeners and the window what the player did.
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
            if (BusTaps::listenerCount() > 0) {
                BusTaps::dispatch(item.event);
            }
            break;
        case Shared::Out::Started:
            // A resend the player started by itself.
            if (m_open++ == 0) {
                startSpell(item.sentNs);
            }
            m_spellNs += item.nominalNs;
            break;
        case Shared::Out::Ended:
            if (--m_open == 0) {
                BusTaps::holdBurstOpen(false);
                BusTaps::endTransmissionNow();
                emit busyChanged(false);
            }
            emit frameFinished(item.report);
            break;
        }
    }
    if (events && busy() && BusTaps::listenerCount() > 0) {
        BusTaps::goesOn();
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
    auto play = [&](const BusFrame &frame, std::uint64_t id, bool resend) {
        BusDriver &driver = CurrentBusDriver();
        driver.betweenFrames();
        const FrameOutcome outcome = PlayFrame(frame, driver, CurrentBusClock(), tap, &s.abandon);
        FrameReport report;
        report.id = id;
        report.whole = outcome.whole;
        report.resend = resend;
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
            if (outcome.stepsDone < frame.steps.size()) {
                s.failedTuning = frame;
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
        // Reported as started before its operations, so that the window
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
        play(frame, id, true);
        const std::lock_guard lock(s.mutex);
        s.playing = false;
        s.workDone.notify_all();
    };

    std::unique_lock lock(s.mutex);
    for (;;) {
        if (s.queue.empty() && !s.stopping) {
            if (s.failedTuning) {
                // Ask the port every second whether it answers again.
                s.wake.wait_for(lock, std::chrono::nanoseconds(ProbeIntervalNs));
                if (s.queue.empty() && !s.stopping &&
                    MonotonicNs() - s.lastProbeNs >= ProbeIntervalNs) {
                    s.lastProbeNs = MonotonicNs();
                    lock.unlock();
                    BusDriver &driver = CurrentBusDriver();
                    driver.betweenFrames();
                    if (driver.probe()) {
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
            item.work();
            lock.lock();
            *item.done = true;
            s.workDone.notify_all();
            continue;
        }
        s.playing = true;
        s.inFlightLeftNs = item.frame.nominalNs();
        lock.unlock();
        const bool healed = play(item.frame, item.id, false);
        if (healed) {
            resend();
        }
        lock.lock();
        s.playing = false;
        s.workDone.notify_all();
    }
    lock.unlock();
    post();
}
