// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/Scanner.h"

#include "app/Form1.h"
#include "app/PortNotices.h"
#include "bus/FramePlayer.h"
#include "core/Checked.h"
#include "core/HandlerEntry.h"
#include "link/Bus.h"
#include "stations/StationTable.h"
#include "tuner/BandTable.h"
#include "tuner/TunerState.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>

#include <algorithm>

namespace {

// Steps the receiver through the memory buttons or along a band and stops where the carrier line
// shows a signal. A scan runs in a loop: nextStop() picks the place, tuneStop() tunes to it,
// busChanged() sees the frame out and startDwell() opens the wait. From there listen() and
// dwellEnded() lead either to found() or to the next stop. m_mode holds a value while a scan runs,
// and m_phase decides which timer and bus events count. The menu, the timers and the bus all enter
// through HandlerSlot, so start() may throw its refusals.
QString dwellText(int ms) {
    // The default number format drops trailing zeros: 1500 gives "1.5 s", 2000 gives "2 s".
    return QStringLiteral("%1 s").arg(double(ms) / 1000.0);
}

QString resumeText(ScanResume resume) {
    switch (resume) {
    case ScanResume::Off:
        return QStringLiteral("Off");
    case ScanResume::After5s:
        return QStringLiteral("5 s");
    case ScanResume::After10s:
        return QStringLiteral("10 s");
    case ScanResume::WhenCarrierDrops:
        return QStringLiteral("When the carrier drops");
    }
    return {};
}

} // namespace

// Dwell and resume fire once for each start, while the listen timer repeats until stopped. The
// form is the parent, so the scanner goes with it.
Scanner::Scanner(TForm1 &form) : QObject(&form), m_form(form) {
    m_dwell.setSingleShot(true);
    m_resumeTimer.setSingleShot(true);
    m_listen.setInterval(ListenMs);
    connect(&m_dwell, &QTimer::timeout, this, HandlerSlot(this, &Scanner::dwellEnded));
    connect(&m_listen, &QTimer::timeout, this, HandlerSlot(this, &Scanner::listen));
    connect(&m_resumeTimer, &QTimer::timeout, this, HandlerSlot(this, &Scanner::nextStop));
    connect(&m_form.bus().player(), &FramePlayer::busyChanged, this,
            HandlerSlot(this, &Scanner::busChanged));
}

QMenu *Scanner::createMenu(QMenuBar *bar, QAction *before) {
    auto *menu = new QMenu(QStringLiteral("&Scan"), bar);
    menu->setObjectName(QStringLiteral("ScanMenu"));
    bar->insertMenu(before, menu);
    auto item = [this, menu](const char *name, const QString &text, auto handler) {
        QAction *a = menu->addAction(text);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, HandlerSlot(handler));
        return a;
    };
    item("ScanMemories", QStringLiteral("Scan &memories"), [this] { start(ScanMode::Memories); });
    item("ScanUp", QStringLiteral("Scan &up"), [this] { start(ScanMode::Up); });
    item("ScanDown", QStringLiteral("Scan &down"), [this] { start(ScanMode::Down); });
    menu->addSeparator();
    m_stopAction = item("ScanStop", QStringLiteral("&Stop"), [this] { stop(); });
    m_stopAction->setShortcut(QKeySequence(Qt::Key_Escape));
    // Esc works wherever the window has the keyboard, the menu closed.
    m_form.addAction(m_stopAction);
    menu->addSeparator();

    m_dwellMenu = menu->addMenu(QStringLiteral("&Dwell"));
    m_dwellMenu->setObjectName(QStringLiteral("ScanDwell"));
    auto *dwells = new QActionGroup(m_dwellMenu);
    for (const int ms : DwellChoicesMs) {
        QAction *a = m_dwellMenu->addAction(dwellText(ms));
        a->setCheckable(true);
        a->setData(ms);
        dwells->addAction(a);
        // ms is captured by value: each entry keeps its own dwell after the loop has moved on.
        connect(a, &QAction::triggered, this, HandlerSlot([this, ms] { setDwellMs(ms); }));
    }
    m_resumeMenu = menu->addMenu(QStringLiteral("&Resume after"));
    m_resumeMenu->setObjectName(QStringLiteral("ScanResume"));
    auto *resumes = new QActionGroup(m_resumeMenu);
    for (const ScanResume r : {ScanResume::Off, ScanResume::After5s, ScanResume::After10s,
                               ScanResume::WhenCarrierDrops}) {
        QAction *a = m_resumeMenu->addAction(resumeText(r));
        a->setCheckable(true);
        a->setData(int(r));
        resumes->addAction(a);
        connect(a, &QAction::triggered, this, HandlerSlot([this, r] { setResume(r); }));
    }
    showMenuState();
    return menu;
}

// Works before createMenu() has run too: each menu pointer is tested first, so settings can be
// applied to a scanner without a menu.
void Scanner::showMenuState() {
    if (m_stopAction) {
        // While no scan runs the action is disabled, and its Esc shortcut with it.
        m_stopAction->setEnabled(active());
    }
    if (m_dwellMenu) {
        for (QAction *a : m_dwellMenu->actions()) {
            // setChecked() does not emit triggered, so ticking an entry here does not lead back
            // into setDwellMs(). A dwell that is not among the choices leaves every entry
            // unticked.
            a->setChecked(a->data().toInt() == m_dwellMs);
        }
    }
    if (m_resumeMenu) {
        for (QAction *a : m_resumeMenu->actions()) {
            a->setChecked(a->data().toInt() == int(m_resume));
        }
    }
}

// A dwell already running keeps its old length; the new one counts from the next start of the
// timer.
void Scanner::setDwellMs(int ms) {
    m_dwellMs = std::clamp(ms, MinDwellMs, MaxDwellMs);
    showMenuState();
    emit settingsChanged();
}

void Scanner::setResume(ScanResume resume) {
    // A choice the menu does not offer is none.
    m_resume = int(resume) <= int(ScanResume::WhenCarrierDrops) ? resume : ScanResume::Off;
    showMenuState();
    emit settingsChanged();
}

// The channel indexes the table unchecked, so it must be a valid one. The chip and IF are read at
// each call, so a change during a scan alters which memories are visited.
bool Scanner::usableMemory(int channel) const {
    const StationRecord &station = StationTable[channel];
    if (station.Name.isEmpty() && station.FrequencyKHz == 0) {
        return false;
    }
    // A station the chip cannot be tuned to would end each round in an error box.
    return ReceiverRangeForIf(TunerState.IfKHz, SelectedChip()).contains(station.FrequencyKHz);
}

// Progress from 0 to 1. Memories count by rank among the usable ones: with 2, 5 and 9 usable and
// the scan on 5, count is 3 and at is 2, giving 0.5. A band counts by distance from its first
// frequency, so a downward scan runs towards 0. A single place gives 1, which also avoids dividing
// by zero.
double Scanner::position() const {
    if (!m_mode) {
        return 0;
    }
    if (*m_mode == ScanMode::Memories) {
        int count = 0;
        int at = 0;
        for (int channel = 1; channel <= MemoryChannelCount; ++channel) {
            if (usableMemory(channel)) {
                ++count;
                at = channel <= m_channel ? count : at;
            }
        }
        return count > 1 ? double(at - 1) / double(count - 1) : 1.0;
    }
    if (m_band.empty() || m_band.lastKHz == m_band.firstKHz) {
        return 1.0;
    }
    return double(m_receiverKHz - m_band.firstKHz) / double(m_band.lastKHz - m_band.firstKHz);
}

// m_mode is set only after the checks have passed, so a refused start leaves no scan running, not
// even the earlier one.
void Scanner::start(ScanMode mode) {
    stop();
    if (mode == ScanMode::Memories) {
        if (!NextScanMemory(0, MemoryChannelCount, [this](int ch) { return usableMemory(ch); })) {
            throw HandlerError(QStringLiteral(
                "No memory button holds a station the selected chip can be tuned to: load a "
                "station list and press \"Program Channels\", or store a station."));
        }
        // From the channel after the one the window shows.
        bool ok = false;
        const int shown = m_form.Edit3->text().toInt(&ok);
        m_channel = ok && shown >= 1 && shown <= MemoryChannelCount ? shown : 0;
    } else {
        // The receiver sits below the VCO by the IF: a VCO of 108200 at IF 10700 gives 97500.
        m_receiverKHz = CheckedSub(TunerState.VcoKHz, TunerState.IfKHz);
        m_band = ScanBand(m_receiverKHz, ReceiverRangeForIf(TunerState.IfKHz, SelectedChip()));
        if (m_band.empty()) {
            throw HandlerError(QStringLiteral("No receiver frequency of this band can be tuned "
                                              "at IF %1 with the selected chip.")
                                   .arg(TunerState.IfKHz));
        }
    }
    m_mode = mode;
    showMenuState();
    nextStop();
}

void Scanner::stop() {
    m_dwell.stop();
    m_listen.stop();
    m_resumeTimer.stop();
    // Read before the reset, so that changed goes out only when a scan really ended.
    const bool was = active();
    m_mode.reset();
    m_phase = Phase::Idle;
    showMenuState();
    if (was) {
        emit changed();
    }
}

// m_tuning is true while tuneStop() makes its own tuning, so a call from inside that does not end
// the scan; a call at another time does.
void Scanner::tunedElsewhere() {
    if (!m_tuning) {
        stop();
    }
}

// Reached from start(), the resume timer, listen() and dwellEnded(), hence all three timers are
// stopped whichever one led here.
void Scanner::nextStop() {
    if (!m_mode) {
        return;
    }
    m_dwell.stop();
    m_listen.stop();
    m_resumeTimer.stop();
    if (*m_mode == ScanMode::Memories) {
        const std::optional<int> next = NextScanMemory(m_channel, MemoryChannelCount,
                                                       [this](int ch) { return usableMemory(ch); });
        // The memories may have changed since the start, leaving none to go to.
        if (!next) {
            stop();
            return;
        }
        m_channel = *next;
    } else {
        // The band's step, as "+9" and "-9" take it.
        std::int32_t step = m_form.FMcheck->isChecked() ? FmStepKHz : TunerState.StepKHz;
        // The step must be positive or the scan would not move: a StepKHz of 0 falls back to the
        // band's own step, and to 1 where the band has none.
        if (step <= 0) {
            step = BandFor(m_receiverKHz).stepKHz > 0 ? BandFor(m_receiverKHz).stepKHz : 1;
        }
        m_receiverKHz =
            NextScanStop(m_receiverKHz, step, *m_mode == ScanMode::Up ? +1 : -1, m_band);
    }
    tuneStop();
}

void Scanner::tuneStop() {
    m_tuning = true;
    const bool tuned = RunHandler([this] {
        // A scan's stop takes the place of any tuning that waits.
        if (*m_mode == ScanMode::Memories) {
            m_form.RecallChannel(m_channel, SendPolicy::ReplaceWaiting);
        } else {
            m_form.TuneVco(VcoForReceiver(m_receiverKHz), TuningSend::Tuning,
                           SendPolicy::ReplaceWaiting);
        }
    });
    m_tuning = false;
    if (!tuned) {
        stop();
        return;
    }
    // Set only after the tuning call, so an end of sending reported inside that call is not taken
    // by busChanged(); the busy() test below catches that case.
    m_phase = Phase::Sending;
    emit changed();
    if (!m_form.bus().player().busy()) {
        startDwell(); // nothing went out
    }
}

void Scanner::busChanged(bool busy) {
    // Frames that end in another phase are not this scan's stop and start no dwell.
    if (!busy && m_phase == Phase::Sending) {
        startDwell();
    }
}

void Scanner::startDwell() {
    m_phase = Phase::Dwelling;
    m_dwell.start(m_dwellMs);
    m_listen.start();
    // Looks at once instead of waiting for the first tick. It comes last because found() may stop
    // the timers just started.
    listen();
}

// The carrier line as the scan reads it. While the port cannot tell, the
// scan holds where it is (a failed read is no dropped carrier) and says so
// once in the port notice.
CarrierState Scanner::readCarrier() {
    const CarrierState carrier = m_form.bus().readCarrier();
    if (carrier == CarrierState::Unreadable && !m_unreadableSaid) {
        m_unreadableSaid = true;
        ShowPortNotice(QStringLiteral("The carrier line cannot be read from the port: the scan "
                                      "holds where it is until the port answers again."));
    } else if (carrier != CarrierState::Unreadable) {
        // A readable line arms the notice again for the next failure.
        m_unreadableSaid = false;
    }
    return carrier;
}

void Scanner::listen() {
    const CarrierState carrier = readCarrier();
    // An absent carrier does nothing during the dwell, since it may still appear; dwellEnded()
    // decides.
    if (m_phase == Phase::Dwelling && carrier == CarrierState::Present) {
        found();
    } else if (m_phase == Phase::Holding && m_resume == ScanResume::WhenCarrierDrops &&
               (carrier == CarrierState::Absent || carrier == CarrierState::NoLine)) {
        nextStop();
    }
}

void Scanner::dwellEnded() {
    if (m_phase != Phase::Dwelling) {
        return;
    }
    // One last look, for a carrier that came up since the last listen tick.
    const CarrierState carrier = readCarrier();
    if (carrier == CarrierState::Present) {
        found();
        return;
    }
    if (carrier == CarrierState::Unreadable) {
        m_dwell.start(m_dwellMs); // holds, and looks again after another dwell
        return;
    }
    // Absent, or no line chosen: without a carrier line the scan moves on after every dwell.
    nextStop();
}

void Scanner::found() {
    m_dwell.stop();
    m_phase = Phase::Holding;
    switch (m_resume) {
    case ScanResume::Off:
        // Stays tuned there: the scan has done its work.
        m_listen.stop();
        // Cleared here rather than through stop(), which would emit changed a second time.
        m_mode.reset();
        m_phase = Phase::Idle;
        showMenuState();
        break;
    case ScanResume::After5s:
    case ScanResume::After10s:
        m_listen.stop();
        m_resumeTimer.start(ScanResumeMs(m_resume));
        break;
    case ScanResume::WhenCarrierDrops:
        break; // listen() goes on
    }
    emit changed();
}
