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

QString canonical(const QString &path) {
    const QString c = QFileInfo(path).canonicalFilePath();
    return c.isEmpty() ? path : c;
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

void InstallBusFor(const PortChoice &choice) {
    if (choice.simulate) {
        InstallBus(std::make_unique<SimulatedBus>(), std::make_unique<RealClock>());
    } else {
        InstallBus(std::make_unique<SerialDriver>(choice.device), std::make_unique<RealClock>());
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
