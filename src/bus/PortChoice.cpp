// SPDX-License-Identifier: GPL-3.0-or-later

#include "bus/PortChoice.h"

#include "bus/Port.h"
#include "bus/SerialDriver.h"
#include "bus/SimulatedBus.h"
#include "core/SettingsFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSerialPortInfo>
#include <QTextStream>
#include <QVariant>

#include <functional>

namespace {

const QString SimulateKey = QStringLiteral("port/simulate");
const QString DeviceKey = QStringLiteral("port/device");
// One entry per port: its device name and its wiring in text form.
const QString WiringsArray = QStringLiteral("wirings");
const QString WiringDeviceKey = QStringLiteral("device");
const QString WiringTextKey = QStringLiteral("wiring");
const QString CarrierTextKey = QStringLiteral("carrier");

QString canonical(const QString &path) {
    const QString c = QFileInfo(path).canonicalFilePath();
    return c.isEmpty() ? path : c;
}

// The device the mode text's "com1" names.
QString com1Device() {
    return ParseSerialMode(QString::fromLatin1(PortMode)).device;
}

// The bus while no port is in use: it opens nothing and carries nothing,
// and says why when it is opened.
class NoPort final : public BusDriver {
  public:
    explicit NoPort(QString why) : m_why(std::move(why)) {}
    bool open(const QString &) override {
        EmitSerialWarning(m_why);
        return false;
    }
    LineCall setData(bool) override { return LineCall::Failed; }
    LineCall setClockAndLatch(bool, bool) override { return LineCall::Failed; }
    QString name() const override { return QStringLiteral("no port"); }
    QString failureText() const override {
        return QStringLiteral("no serial port is in use (choose one in the Port menu)");
    }
    bool probe() override { return false; }

  private:
    QString m_why;
};

std::optional<Wiring> &wiringForRun() {
    static std::optional<Wiring> wiring;
    return wiring;
}

// The device an empty choice stands for.
QString deviceOf(const QString &device) {
    return device.isEmpty() ? com1Device() : device;
}

// The settings file as it stands now. A problem with it (it cannot be read,
// or holds absurd values) is said once a run, on standard error and in the
// window's port notice; the file is then ignored.
SettingsFile readSettings() {
    SettingsFile settings = SettingsFile::Read(SettingsPath());
    static QStringList reported;
    if (!settings.problem().isEmpty() && !reported.contains(settings.problem())) {
        reported << settings.problem();
        EmitSerialWarning(settings.problem());
    }
    return settings;
}

// Saves one change to the settings file: read afresh, changed, saved whole.
// Returns why nothing was saved, or an empty text.
QString changeSettings(const QString &what, const std::function<void(SettingsFile &)> &change) {
    SettingsFile settings = readSettings();
    QString error;
    if (!settings.mayBeSaved()) {
        error = settings.problem();
    } else {
        change(settings);
        error = settings.save();
    }
    if (error.isEmpty()) {
        return {};
    }
    return QStringLiteral("%1 is not remembered for the next start. %2").arg(what, error);
}

} // namespace

std::optional<PortChoice> RememberedPort() {
    const SettingsFile settings = readSettings();
    if (!settings.contains(SimulateKey) && !settings.contains(DeviceKey)) {
        return std::nullopt;
    }
    PortChoice choice;
    choice.simulate = QVariant(settings.value(SimulateKey)).toBool();
    choice.device = settings.value(DeviceKey);
    return choice;
}

QString RememberPort(const PortChoice &choice) {
    return changeSettings(QStringLiteral("The port"), [&](SettingsFile &settings) {
        settings.setValue(SimulateKey,
                          choice.simulate ? QStringLiteral("true") : QStringLiteral("false"));
        settings.setValue(DeviceKey, choice.device);
    });
}

PortChoice StartupPort(const QString &optionPort, bool optionSimulate) {
    if (optionSimulate) {
        return {true, {}};
    }
    if (!optionPort.isEmpty()) {
        return {false, optionPort};
    }
    if (const std::optional<PortChoice> remembered = RememberedPort()) {
        return *remembered;
    }
    // Driving the console's DTR and RTS, and holding its TxD in break, would
    // garble what the kernel and a login there send, and the user never
    // asked for it.
    if (IsKernelConsole(com1Device())) {
        return {false, {}, true};
    }
    return {};
}

namespace {

// The entry remembered for a device (matched by name, or as the same node).
std::optional<SettingsFile::Entry> rememberedEntry(const QString &device) {
    const QList<SettingsFile::Entry> entries = readSettings().array(WiringsArray);
    const QString wanted = deviceOf(device);
    for (const auto &matches :
         {std::function<bool(const QString &)>([&](const QString &d) { return d == wanted; }),
          std::function<bool(const QString &)>(
              [&](const QString &d) { return SameDevice(d, wanted); })}) {
        for (const SettingsFile::Entry &entry : entries) {
            if (matches(entry.value(WiringDeviceKey))) {
                return entry;
            }
        }
    }
    return std::nullopt;
}

// Sets one key of a device's entry, keeping what else it remembers.
QString rememberForPort(const QString &what, const QString &device, const QString &key,
                        const QString &value) {
    const QString name = deviceOf(device);
    return changeSettings(what, [&](SettingsFile &settings) {
        QList<SettingsFile::Entry> entries = settings.array(WiringsArray);
        SettingsFile::Entry entry{{WiringDeviceKey, name}};
        for (qsizetype i = 0; i < entries.size(); ++i) {
            if (entries[i].value(WiringDeviceKey) == name) {
                entry = entries.takeAt(i);
                break;
            }
        }
        entry.insert(key, value);
        // The oldest ports give way before the file would hold too many.
        while (entries.size() >= SettingsFile::MaxArrayEntries) {
            entries.removeFirst();
        }
        entries.append(entry);
        settings.setArray(WiringsArray, entries);
    });
}

std::optional<CarrierLine> &carrierForRun() {
    static std::optional<CarrierLine> line;
    return line;
}

} // namespace

std::optional<Wiring> RememberedWiring(const QString &device) {
    // An entry spoilt by hand counts as none: the port then runs on the
    // default wiring, which the Wiring dialog shows.
    const std::optional<SettingsFile::Entry> entry = rememberedEntry(device);
    return entry ? Wiring::Parse(entry->value(WiringTextKey)) : std::nullopt;
}

QString RememberWiring(const QString &device, const Wiring &wiring) {
    const QString error =
        rememberForPort(QStringLiteral("The wiring"), device, WiringTextKey, wiring.text());
    wiringForRun().reset();
    return error;
}

std::optional<CarrierLine> RememberedCarrier(const QString &device) {
    const std::optional<SettingsFile::Entry> entry = rememberedEntry(device);
    return entry ? CarrierLine::Parse(entry->value(CarrierTextKey)) : std::nullopt;
}

QString RememberCarrier(const QString &device, const CarrierLine &line) {
    const QString error =
        rememberForPort(QStringLiteral("The carrier line"), device, CarrierTextKey, line.text());
    carrierForRun().reset();
    return error;
}

void SetCarrierForRun(const std::optional<CarrierLine> &line) {
    carrierForRun() = line;
}

CarrierLine CarrierFor(const QString &device) {
    if (carrierForRun()) {
        return *carrierForRun();
    }
    return RememberedCarrier(device).value_or(CarrierLine{});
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

std::unique_ptr<BusDriver> DriverFor(const PortChoice &choice,
                                     std::function<bool()> simulatedCarrier) {
    if (choice.none) {
        return std::make_unique<NoPort>(
            QStringLiteral("no port in use: the first serial port, %1, is the kernel's console "
                           "on this machine, and its lines are not driven unless you choose it. "
                           "Tunings reach no chip until you choose the "
                           "adapter in the Port menu, or start with --port DEVICE (plltuner "
                           "--list-ports lists the ports).")
                .arg(com1Device()));
    }
    if (choice.simulate) {
        return std::make_unique<SimulatedBus>(std::move(simulatedCarrier));
    }
    return std::make_unique<SerialDriver>(choice.device, WiringFor(choice.device));
}

CarrierLine CarrierLineFor(const PortChoice &choice, bool simulatedCarrier) {
    if (choice.none || (choice.simulate && !simulatedCarrier)) {
        return {};
    }
    // The simulated receiver's line is the --carrier of this run: no port's
    // remembered one.
    return choice.simulate ? carrierForRun().value_or(CarrierLine{}) : CarrierFor(choice.device);
}

QString DeviceOf(const PortChoice &choice) {
    return choice.none || choice.simulate ? QString() : deviceOf(choice.device);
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
        if (IsKernelConsole(port.device)) {
            out << "  " << KernelConsoleMark;
        }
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
