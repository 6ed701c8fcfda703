// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The main window under test over the simulated bus. A test class inherits
// it beside QObject (QObject first), opens the window in init() and closes it
// in cleanup(): each test function meets a fresh tuner state, station table
// and keypad entry, a TForm1 whose refresh timer is stopped so that the test
// drives the ticks, and a recorder that holds nothing of the window's opening.

#include "app/Form1.h"
#include "controls/KeypadEntry.h"
#include "stations/StationTable.h"
#include "support/BusFixture.h"

#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

struct WindowOptions {
    bool shown = false;       // shown, for hints and grabs; painted once the event loop runs
    bool exposed = false;     // shown and exposed before the test starts: each click repaints
    bool scratchHome = false; // HOME, the "C:\" of the list files, an empty folder
    int ticks = 0;            // refresh ticks done before the recorder is emptied
};

class WindowFixture {
  protected:
    ~WindowFixture() { closeWindow(); }

    // False when the window or the scratch folder did not come up: QVERIFY it.
    [[nodiscard]] bool openWindow(const WindowOptions &options = {}) {
        if (options.scratchHome) {
            m_home = std::make_unique<QTemporaryDir>();
            m_savedHome = qgetenv("HOME");
            if (!m_home->isValid()) {
                return false;
            }
            qputenv("HOME", m_home->path().toLocal8Bit());
        }
        m_bus = std::make_unique<BusFixture>();
        StationTable = TStationTable{};
        KeypadEntry.clear();
        m_form = std::make_unique<TForm1>(m_bus->bus);
        m_form->Timer1->stop();
        if (options.shown || options.exposed) {
            m_form->show();
        }
        if (options.exposed && !QTest::qWaitForWindowExposed(m_form.get())) {
            return false;
        }
        for (int i = 0; i < options.ticks; ++i) {
            m_form->Timer1Timer();
        }
        m_bus->recorder.clear();
        return true;
    }

    void closeWindow() {
        m_form.reset();
        m_bus.reset();
        KeypadEntry.clear();
        if (m_home) {
            m_home.reset();
            qputenv("HOME", m_savedHome);
        }
    }

    std::unique_ptr<QTemporaryDir> m_home; // with scratchHome
    std::unique_ptr<BusFixture> m_bus;
    std::unique_ptr<TForm1> m_form;

  private:
    QByteArray m_savedHome;
};
