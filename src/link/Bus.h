// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The synthesizer bus of one run: the port it drives (driver and clock,
// which the frame player owns on its thread), the player that plays every
// frame, the listeners that watch it, and what each chip has latched. The
// program owns one and hands it to each part that sends or watches: the
// window, the rigctl server, the scan, the monitor, the trace, the adapter
// check. Nothing finds it any other way.
//
// Everything here but the player's own work runs on the thread that made
// the bus (the window's).

#include "bus/BusTaps.h"
#include "bus/CarrierLine.h"
#include "bus/FramePlayer.h"
#include "bus/PortChoice.h"
#include "chips/ChipLatches.h"

#include <QObject>

#include <memory>
#include <optional>

// What the carrier line says now.
enum class CarrierState : std::uint8_t {
    NoLine,     // no carrier line is chosen for the port in use
    Unreadable, // the port cannot tell now (gone, or no inputs)
    Absent,
    Present,
};

class Bus final : public QObject {
    Q_OBJECT

  public:
    // A bus on driver and clock; without them, the simulated bus on the
    // real clock.
    explicit Bus(std::unique_ptr<BusDriver> driver = nullptr,
                 std::unique_ptr<BusClock> clock = nullptr, QObject *parent = nullptr);
    // Lets the frame in flight finish, drops the queued ones and releases
    // the port on the player's thread.
    ~Bus() override;
    Bus(const Bus &) = delete;
    Bus &operator=(const Bus &) = delete;

    // Sends a frame behind the ones before it; returns its number, 0 for an
    // empty frame (nothing is sent).
    std::uint64_t send(BusFrame frame, SendPolicy policy = SendPolicy::Queue);

    FramePlayer &player() { return m_player; }
    const FramePlayer &player() const { return m_player; }
    BusTaps &taps() { return m_taps; }
    // What each chip holds, from the frames that have gone out whole.
    const ChipLatches &latches() const { return m_latches; }

    // Opens the installed port with the mode text, in its turn on the
    // player's thread; false when it cannot (the driver says why).
    bool open(const QString &mode);
    // Puts the chosen port in place once the frame in flight has ended,
    // with its wiring and carrier line, and opens it with mode before any
    // waiting frame plays on it (no mode: the caller opens it).
    void use(const PortChoice &choice, const QString &mode = {});
    // Puts a driver and clock in place as use() does (tests, tools).
    void install(std::unique_ptr<BusDriver> driver, std::unique_ptr<BusClock> clock,
                 const QString &mode = {});
    // Runs work on the player's thread once the frame in flight has ended.
    void runOnBus(const std::function<void(BusDriver &, BusClock &)> &work);

    // The port in use, as chosen.
    const PortChoice &port() const { return m_port; }
    // The device the bus drives: empty for the simulated bus and no port.
    QString device() const;
    bool noPort() const { return m_port.none; }

    // The carrier line of the port in use, and what it says now. From the
    // window's thread, also while a frame goes out.
    const CarrierLine &carrierLine() const { return m_carrier; }
    CarrierState readCarrier();
    // Takes a carrier line for the port in use, at once, and remembers it
    // for the port: "" or the reason it could not be saved.
    QString chooseCarrierLine(const CarrierLine &line);
    // The receiver behind a simulated bus chosen from now on: whether it
    // hears a station with what the chips hold. Its carrier output is what
    // the simulated bus's inputs read (the --carrier line of the run).
    void setSimulatedReceiver(std::function<bool(const ChipLatches &)> hears) {
        m_hears = std::move(hears);
    }

    // Runs the event loop until the bus is idle and all it did has been
    // reported; false after timeoutMs.
    bool waitForIdle(int timeoutMs) { return m_player.waitForIdle(timeoutMs); }

  signals:
    // A chip loaded a word: latches() holds it.
    void latchesChanged();

  private:
    class LatchWatch;
    void frameEnded(const FrameReport &report);

    BusTaps m_taps;
    FramePlayer m_player;
    ChipLatches m_latches;
    std::unique_ptr<LatchWatch> m_watch;
    PortChoice m_port;
    CarrierLine m_carrier;
    std::function<bool(const ChipLatches &)> m_hears;
};

// Opens the bus's port with the mode text; 1 when it opened, else 0.
int OPENCOM(Bus &bus, const char *mode);
