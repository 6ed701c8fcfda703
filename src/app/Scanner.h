// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The scan: the "Scan" menu's memories, up and down. Each stop is one whole
// tuning, sent as the memory or step button sends it; once its frame is out
// the scan dwells there, reading the receiver's carrier line. On a stop
// where the line says "carrier" by the end of the dwell it stays tuned, and
// goes on again as "Resume after" says; without a carrier line it goes round
// until stopped. Any other tuning, a rigctl F, "Stop" or Esc ends a scan; a
// frame in flight is never cut.

#include "controls/Scan.h"
#include "link/Bus.h"

#include <QObject>
#include <QTimer>

#include <optional>

class QAction;
class QMenu;
class QMenuBar;
class TForm1;

class Scanner final : public QObject {
    Q_OBJECT

  public:
    explicit Scanner(TForm1 &form);

    // The "Scan" menu, before the entry `before` of the bar.
    QMenu *createMenu(QMenuBar *bar, QAction *before);

    bool active() const { return m_mode.has_value(); }
    // It stays on a station it found, and resumes later.
    bool holding() const { return m_phase == Phase::Holding; }
    // The scan is tuning a stop now: that tuning does not end it.
    bool tuning() const { return m_tuning; }
    // Where the scan is, from 0 (the first memory, the band's bottom) to 1.
    double position() const;

    void start(ScanMode mode);
    void stop();
    // A tuning that is not the scan's own ends the scan.
    void tunedElsewhere();

    int dwellMs() const { return m_dwellMs; }
    void setDwellMs(int ms);
    ScanResume resume() const { return m_resume; }
    void setResume(ScanResume resume);

    // How often the carrier line is read while the scan dwells.
    static constexpr int ListenMs = 50;

  signals:
    // Started, moved on, found a station, ended: where it is has changed.
    void changed();
    // The dwell or the resume choice changed (to be remembered).
    void settingsChanged();

  private:
    enum class Phase { Idle, Sending, Dwelling, Holding };

    void nextStop();
    void tuneStop();
    void busChanged(bool busy);
    void startDwell();
    CarrierState readCarrier();
    void listen();
    void dwellEnded();
    void found();
    bool usableMemory(int channel) const;
    void showMenuState();

    TForm1 &m_form;
    std::optional<ScanMode> m_mode;
    Phase m_phase = Phase::Idle;
    int m_channel = 0;              // memories: the channel tuned last
    std::int32_t m_receiverKHz = 0; // up and down: the receiver frequency tuned last
    ReceiverRange m_band;
    bool m_tuning = false;
    bool m_unreadableSaid = false; // the port notice has said the line cannot be read
    QTimer m_dwell;
    QTimer m_listen;
    QTimer m_resumeTimer;
    int m_dwellMs = DefaultDwellMs;
    ScanResume m_resume = ScanResume::Off;
    QAction *m_stopAction = nullptr;
    QMenu *m_dwellMenu = nullptr;
    QMenu *m_resumeMenu = nullptr;
};
