// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Which port carries the bus, and the ports there are to choose from.
//
// At start the command line decides for that run (--port, --simulate);
// without it the port last chosen in the window's Port menu, which the
// settings file remembers; without that the first serial port, the "com1"
// of the mode text (/dev/ttyS0, COM1), unless that is the kernel's console
// (as on many virtual machines and some boards): then no port, until the
// user chooses one.
//
// Each port's wiring likewise: --wiring for that run, else the one chosen
// for that port in the Port menu and remembered beside it, else the
// default (data=txd,clb=dtr,dlen=rts).

#include "bus/CarrierLine.h"
#include "bus/KernelConsole.h"
#include "bus/Wiring.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class BusDriver;

// The mode text the port is opened with: the first serial port, 9600 baud,
// no parity, 8 data bits, 1 stop bit. A chosen device stands in for com1.
inline constexpr const char *PortMode = "com1:9600,N,8,1";

struct PortChoice {
    bool simulate = false;
    QString device; // empty: the port the mode text names
    // No port at all: nothing is opened or driven, and the bus says why
    // when it is opened. Never remembered.
    bool none = false;

    bool operator==(const PortChoice &) const = default;
};

// The settings file (~/.config/plltuner/plltuner.conf on Linux,
// core/SettingsFile.h). One that cannot be read or holds absurd values is
// ignored, and said once a run as a serial warning (standard error and the
// window's port notice).
std::optional<PortChoice> RememberedPort();
// Returns why the choice could not be saved, or an empty text; the settings
// file then stays as it was.
[[nodiscard]] QString RememberPort(const PortChoice &choice);

// The port for this run: the command line's, else the remembered one, else
// com1, else (com1 being the console) none.
PortChoice StartupPort(const QString &optionPort, bool optionSimulate);

// The wiring remembered for a device (matched by name, or as the same
// node), if any.
std::optional<Wiring> RememberedWiring(const QString &device);
// Remembers a wiring for a device; a --wiring given for this run no longer
// counts, as the user has chosen. Returns why it could not be saved, or an
// empty text.
[[nodiscard]] QString RememberWiring(const QString &device, const Wiring &wiring);
// --wiring: the wiring of every port for this run (empty: none given).
void SetWiringForRun(const std::optional<Wiring> &wiring);
// The wiring a device is driven with: --wiring, else the remembered one,
// else the default. An empty device is the one the mode text names.
Wiring WiringFor(const QString &device);

// The receiver's carrier line likewise (CarrierLine.h): --carrier for that
// run, else the one chosen for that port in the Port menu and remembered
// beside its wiring, else none.
std::optional<CarrierLine> RememberedCarrier(const QString &device);
// Remembers a port's carrier line; "" or the reason it could not be saved.
QString RememberCarrier(const QString &device, const CarrierLine &line);
void SetCarrierForRun(const std::optional<CarrierLine> &line);
CarrierLine CarrierFor(const QString &device);
// The driver for a port choice (opened later with the mode text), the
// carrier line it is read with, and the device it drives: empty for the
// simulated bus and for no port. A simulated bus with a receiver behind it
// (simulatedCarrier, whether it hears a station) has the --carrier line of
// the run, reading that receiver; without one it has no carrier line.
std::unique_ptr<BusDriver> DriverFor(const PortChoice &choice,
                                     std::function<bool()> simulatedCarrier = {});
CarrierLine CarrierLineFor(const PortChoice &choice, bool simulatedCarrier = false);
QString DeviceOf(const PortChoice &choice);

// One serial port of the system.
struct SerialPortEntry {
    QString device;      // the node, /dev/ttyUSB0
    QString description; // what the system calls it, may be empty
    QString details;     // description, maker, USB vid:pid, serial number
    QString byId;        // the stable /dev/serial/by-id/... link to it, or empty
    // What to remember: the stable name where there is one.
    QString chosenName() const { return byId.isEmpty() ? device : byId; }
};
QList<SerialPortEntry> SerialPorts();

// Whether two device names reach the same node (a by-id link and its tty).
bool SameDevice(const QString &a, const QString &b);

// The ports one a line, for --list-ports; the kernel's console is marked.
QString SerialPortListing();
