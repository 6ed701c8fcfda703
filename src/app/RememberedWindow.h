// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The window's side of the remembered state (stations/RememberedState.h):
// the controls copied into RememberedState and back, the saves while the
// program runs and at its end, the notice of what could not be used, and
// "Tune at start". Only a start from the command line uses them, and not
// with --fresh: a window made otherwise (the tests) opens and stays in its
// design state and saves nothing.

#include "stations/RememberedState.h"

#include <QObject>
#include <QString>
#include <QStringList>

class QAction;
class QTimer;
class QWidget;
class TForm1;

// The slider, the IF field, the chip and clock rate, the option selectors
// and boxes, "Tune at start", the station table and the memory buttons'
// faces into RememberedState. A button that shows its design face is
// remembered as none.
void CaptureWindowState(const TForm1 &form);

// RememberedState onto the window and the station table. A list file that
// is gone no longer counts as the table's (a save asks for a name); the
// table and the buttons come back all the same.
void ApplyWindowState(TForm1 &form);

// Says on standard error and in a notice over the window what of the
// remembered state could not be used.
void ShowStateProblems(QWidget *window, const QStringList &problems);

// The notice while it is open, else null.
QWidget *StateNotice();

// "Tune at start": the refresh brings the tuner state in line with the
// window, then the slider's VCO goes out as a memory button sends it, once
// the port has been opened.
void TuneAtStart(TForm1 &form);

// Saves RememberedState while the program runs: the window is looked at
// every PollMs, and a change is saved once it has held for one look, or
// after MaxPendingMs while it goes on changing (the slider dragged), never
// at every tick. A failed save is said once, and tried again at the next
// change. A save writes only what changed since the last one
// (SaveRememberedChanges), so that a second window on the same settings
// file loses nothing the first one stored.
class StateKeeper : public QObject {
  public:
    // maySave false: nothing is saved (a later version's state, a settings
    // file that cannot be read).
    StateKeeper(TForm1 *form, bool maySave);

    // At the end of the program, while the window still stands: a change
    // not yet saved is saved now, a failure said on standard error.
    void saveAtExit();

    static constexpr int PollMs = 1000;
    static constexpr int MaxPendingMs = 10000;

  private:
    void poll();
    QString save();

    TForm1 *m_form;
    bool m_maySave;
    QTimer *m_timer;
    int m_pendingMs = 0;
    bool m_failureShown = false;
    TRememberedState m_saved;                 // as the settings file holds it
    TRememberedState m_seen;                  // as the last look found it
    std::optional<TRememberedState> m_failed; // a state whose save failed
};
