// SPDX-License-Identifier: GPL-3.0-or-later

#include "bus/PortChoice.h"

#include "bus/Port.h"
#include "bus/SerialDriver.h"
#include "bus/SimulatedBus.h"

#include <QDir>
#include <QFileInfo>
#include <QSerialPortInfo>
#include <QSettings>
#include <QTextStream>

namespace {

const QString Organization = QStringLiteral("plltuner");
const QString Application = QStringLiteral("plltuner");
const QString SimulateKey = QStringLiteral("port/simulate");
const QString DeviceKey = QStringLiteral("port/device");
// One entry per port: its device name and its wiring in text form.
const QString WiringsArray = QStringLiteral("wirings");
const QString WiringDeviceKey = QStringLiteral("device");
const QString WiringSpecKey = QStringLiteral("wiring");

QString canonical(const QString &path) {
    const QString c = QFileInfo(path).canonicalFilePath();
    return c.isEmpty() ? path : c;
}

std::optional<Wiring> &wiringForRun() {
    static std::optional<Wiring> wiring;
    return wiring;
}

// The device an empty choice stands for.
QString deviceOf(const QString &device) {
    return device.isEmpty() ? ParseSerialMode(QString::fromLatin1(PortMode)).device : device;
}

struct RememberedWiringEntry {
    QString device;
    QString spec;
};

QList<RememberedWiringEntry> rememberedWirings(QSettings &settings) {
    QList<RememberedWiringEntry> entries;
    const int count = settings.beginReadArray(WiringsArray);
    for (int i = 0; i < count; ++i) {
        settings.setArrayIndex(i);
        entries.append(
            {settings.value(WiringDeviceKey).toString(), settings.value(WiringSpecKey).toString()});
    }
    settings.endArray();
    return entries;
}

} // namespace

std::optional<PortChoice> RememberedPort() {
    QSettings settings(Organization, Application);
    if (!settings.contains(SimulateKey) && !settings.contains(DeviceKey)) {
        return std::nullopt;
    }
    PortChoice choice;
    choice.simulate = settings.value(SimulateKey, false).toBool();
    choice.device = settings.value(DeviceKey).toString();
    return choice;
}

void RememberPort(const PortChoice &choice) {
    QSettings settings(Organization, Application);
    settings.setValue(SimulateKey, choice.simulate);
    settings.setValue(DeviceKey, choice.device);
    settings.sync();
}

PortChoice StartupPort(const QString &optionPort, bool optionSimulate) {
    if (optionSimulate) {
        return {true, {}};
    }
    if (!optionPort.isEmpty()) {
        return {false, optionPort};
    }
    return RememberedPort().value_or(PortChoice{});
}

std::optional<Wiring> RememberedWiring(const QString &device) {
    QSettings settings(Organization, Application);
    const QList<RememberedWiringEntry> entries = rememberedWirings(settings);
    const QString wanted = deviceOf(device);
    auto find = [&](auto matches) -> std::optional<Wiring> {
        for (const RememberedWiringEntry &entry : entries) {
            if (matches(entry.device)) {
                // An entry spoilt by hand counts as none: the port then runs
                // on the default wiring, which the Wiring dialog shows.
                return Wiring::Parse(entry.spec);
            }
        }
        return std::nullopt;
    };
    if (const std::optional<Wiring> exact = find([&](const QString &d) { return d == wanted; })) {
        return exact;
    }
    return find([&](const QString &d) { return SameDevice(d, wanted); });
}

void RememberWiring(const QString &device, const Wiring &wiring) {
    QSettings settings(Organization, Application);
    QList<RememberedWiringEntry> entries = rememberedWirings(settings);
    const QString key = deviceOf(device);
    entries.removeIf([&](const RememberedWiringEntry &e) { return e.device == key; });
    entries.append({key, wiring.text()});
    settings.beginWriteArray(WiringsArray, int(entries.size()));
    for (int i = 0; i < entries.size(); ++i) {
        settings.setArrayIndex(i);
        settings.setValue(WiringDeviceKey, entries[i].device);
        settings.setValue(WiringSpecKey, entries[i].spec);
    }
    settings.endArray();
    settings.sync();
    wiringForRun().reset();
}

void SetWiringForRun(const std::optional<Wiring> &wiring) {
    wiringForRun() = wiring;
}

Wiring WiringFor(const QString &device) {
    if (wiringForRun()) {
        return *wiringForRun();
    }
    return RememberedWiring(device).value_or(Wiring{});
}

void InstallBusFor(const PortChoice &choice) {
    if (choice.simulate) {
        InstallBus(std::make_unique<SimulatedBus>(), std::make_unique<RealClock>());
    } else {
        InstallBus(std::make_unique<SerialDriver>(choice.device, WiringFor(choice.device)),
                   std::make_unique<RealClock>());
    }
}

QString CurrentBusDevice() {
    const auto *serial = dynamic_cast<const SerialDriver *>(&CurrentBusDriver());
    return serial ? serial->device() : QString();
}

QList<SerialPortEntry> SerialPorts() {
    // USB adapters get a stable name under /dev/serial/by-id that survives
    // re-plugging, unlike ttyUSB0/ttyUSB1.
    const QFileInfoList links =
        QDir(QStringLiteral("/dev/serial/by-id"))
            .entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot);
    QList<SerialPortEntry> ports;
    for (const QSerialPortInfo &port : QSerialPortInfo::availablePorts()) {
        SerialPortEntry entry;
        entry.device = port.systemLocation();
        entry.description = port.description();
        QStringList details;
        if (!port.description().isEmpty()) {
            details << port.description();
        }
        if (!port.manufacturer().isEmpty()) {
            details << port.manufacturer();
        }
        if (port.hasVendorIdentifier() && port.hasProductIdentifier()) {
            details << QStringLiteral("USB %1:%2")
                           .arg(port.vendorIdentifier(), 4, 16, QLatin1Char('0'))
                           .arg(port.productIdentifier(), 4, 16, QLatin1Char('0'));
        }
        if (!port.serialNumber().isEmpty()) {
            details << QStringLiteral("serial %1").arg(port.serialNumber());
        }
        entry.details = details.join(QStringLiteral(", "));
        for (const QFileInfo &link : links) {
            if (link.isSymLink() && SameDevice(link.absoluteFilePath(), entry.device)) {
                entry.byId = link.absoluteFilePath();
                break;
            }
        }
        ports << entry;
    }
    return ports;
}

bool SameDevice(const QString &a, const QString &b) {
    return !a.isEmpty() && !b.isEmpty() && canonical(a) == canonical(b);
}

QString SerialPortListing() {
    const QList<SerialPortEntry> ports = SerialPorts();
    QString text;
    QTextStream out(&text);
    if (ports.isEmpty()) {
        out << "No serial ports found.\n";
        return text;
    }
    for (const SerialPortEntry &port : ports) {
        out << port.device;
        if (!port.details.isEmpty()) {
            out << "  " << port.details;
        }
        if (!port.byId.isEmpty()) {
            out << "\n    " << port.byId;
        }
        out << '\n';
    }
    return text;
}
