// SPDX-License-Identifier: GPL-3.0-or-later

#include "link/Bus.h"

#include "bus/MonotonicClock.h"
#include "bus/SerialLines.h"
#include "bus/SimulatedBus.h"

#include <vector>

// Follows the operations of each frame, and when the frame has gone out
// whole, lets the model of the chips take what it loaded.
class Bus::LatchWatch final : public BusListener {
  public:
    void busEvent(const BusEvent &event) override { frame.push_back(event); }

    std::vector<BusEvent> frame; // the operations since the last frame ended
    LineLevels start;            // where the lines stood before them
};

Bus::Bus(std::unique_ptr<BusDriver> driver, std::unique_ptr<BusClock> clock, QObject *parent)
    : QObject(parent),
      m_player(m_taps, driver ? std::move(driver) : std::make_unique<SimulatedBus>(),
               clock ? std::move(clock) : std::make_unique<RealClock>(), this),
      m_watch(std::make_unique<LatchWatch>()) {
    m_port.simulate = true;
    m_taps.addListener(m_watch.get());
    // Connected first: the model knows what the chip holds before anyone
    // else hears of the frame.
    connect(&m_player, &FramePlayer::frameFinished, this, &Bus::frameEnded);
}

Bus::~Bus() {
    m_player.finish();
    m_taps.removeListener(m_watch.get());
}

std::uint64_t Bus::send(BusFrame frame, SendPolicy policy) {
    return m_player.queue(std::move(frame), policy);
}

void Bus::frameEnded(const FrameReport &report) {
    if (report.dropped) {
        return; // it never started: the operations that came are another frame's
    }
    std::vector<BusEvent> frame;
    frame.swap(m_watch->frame);
    const LineLevels start = m_watch->start;
    for (const BusEvent &event : frame) {
        m_watch->start.apply(event);
    }
    if (report.whole && m_latches.take(start, frame)) {
        emit latchesChanged();
    }
}

bool Bus::open(const QString &mode) {
    bool opened = false;
    m_player.runOnBus([&](BusDriver &driver, BusClock &) { opened = driver.open(mode); });
    return opened;
}

void Bus::use(const PortChoice &choice, const QString &mode) {
    m_port = choice;
    // The simulated receiver is asked from this thread, where the carrier
    // line is read (readCarrier), with what the chips hold.
    std::function<bool()> simulatedCarrier;
    if (choice.simulate && m_hears) {
        simulatedCarrier = [this] { return m_hears(m_latches); };
    }
    m_carrier = CarrierLineFor(choice, bool(simulatedCarrier));
    install(DriverFor(choice, std::move(simulatedCarrier)), std::make_unique<RealClock>(), mode);
}

void Bus::install(std::unique_ptr<BusDriver> driver, std::unique_ptr<BusClock> clock,
                  const QString &mode) {
    m_player.install(std::move(driver), std::move(clock), [&mode](BusDriver &installed) {
        if (!mode.isEmpty()) {
            installed.open(mode);
        }
    });
}

void Bus::runOnBus(const std::function<void(BusDriver &, BusClock &)> &work) {
    m_player.runOnBus(work);
}

QString Bus::device() const {
    return DeviceOf(m_port);
}

CarrierState Bus::readCarrier() {
    if (!m_carrier.chosen()) {
        return CarrierState::NoLine;
    }
    ModemInputs inputs;
    if (!m_player.readInputs(&inputs)) {
        return CarrierState::Unreadable;
    }
    return m_carrier.carrier(inputs) ? CarrierState::Present : CarrierState::Absent;
}

QString Bus::chooseCarrierLine(const CarrierLine &line) {
    const QString device = this->device();
    if (device.isEmpty()) {
        return {};
    }
    m_carrier = line;
    return RememberCarrier(device, line);
}

int OPENCOM(Bus &bus, const char *mode) {
    return bus.open(QString::fromLatin1(mode)) ? 1 : 0;
}
