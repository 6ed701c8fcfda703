// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/PortMenu.h"

#include "app/AdapterCheckWindow.h"
#include "app/BusMonitorWindow.h"
#include "app/CarrierLineDialog.h"
#include "app/Form1.h"
#include "app/PortNotices.h"
#include "app/WiringDialog.h"
#include "bus/PortChoice.h"
#include "core/HandlerEntry.h"
#include "link/Bus.h"

#include <QAction>
#include <QActionGroup>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>

namespace {

std::function<QList<SerialPortEntry>()> &lister() {
    static std::function<QList<SerialPortEntry>()> l;
    return l;
}

// A menu text shows '&' as a shortcut mark unless doubled.
QString menuText(QString text) {
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

void addChoice(Bus &bus, QMenu *menu, QActionGroup *group, const QString &text,
               const PortChoice &choice, bool inUse) {
    QAction *action = menu->addAction(menuText(text));
    action->setCheckable(true);
    action->setChecked(inUse);
    group->addAction(action);
    QObject::connect(action, &QAction::triggered, menu,
                     HandlerSlot([&bus, choice] { SwitchPort(bus, choice); }));
}

// The wiring and the check of the serial port in use; the simulated bus has
// neither.
void addAdapterEntries(Bus &bus, QMenu *menu, bool serialPort) {
    menu->addSeparator();
    QWidget *window = menu->parentWidget() ? menu->parentWidget()->window() : nullptr;
    QAction *wiring = menu->addAction(QStringLiteral("Wiring\u2026"));
    wiring->setEnabled(serialPort);
    QObject::connect(wiring, &QAction::triggered, menu,
                     HandlerSlot([&bus, window] { ChooseWiring(bus, window); }));
    QAction *carrier = menu->addAction(QStringLiteral("Carrier line\u2026"));
    carrier->setEnabled(serialPort);
    QObject::connect(carrier, &QAction::triggered, menu,
                     HandlerSlot([&bus, window] { ChooseCarrierLineInWindow(bus, window); }));
    QAction *check = menu->addAction(QStringLiteral("Check adapter\u2026"));
    check->setEnabled(serialPort);
    QObject::connect(check, &QAction::triggered, menu,
                     HandlerSlot([&bus, window] { CheckAdapterInWindow(bus, window); }));
}

void showMonitor(Bus &bus, QMenu *menu) {
    // The menu is a window of its own; the bar it hangs from is in the main window.
    QWidget *mainWindow = menu->parentWidget()->window();
    if (auto *form = qobject_cast<TForm1 *>(mainWindow)) {
        ShowBusMonitor(bus.taps(), form, form->Content, form->watchedControls());
    } else {
        ShowBusMonitor(bus.taps(), mainWindow, nullptr);
    }
}

void fill(Bus &bus, QMenu *menu) {
    // Each opening builds the list anew: the last one's entries and their
    // group go.
    menu->clear();
    qDeleteAll(menu->findChildren<QActionGroup *>(Qt::FindDirectChildrenOnly));
    auto *group = new QActionGroup(menu);
    group->setExclusive(true);
    const QString inUse = bus.device();
    const QList<SerialPortEntry> ports = lister() ? lister()() : SerialPorts();
    bool listed = false;
    for (const SerialPortEntry &port : ports) {
        QString text = port.device;
        // Driving the console's lines would garble what the kernel and a
        // login there send.
        if (IsKernelConsole(port.device)) {
            text += QLatin1Char(' ') + QLatin1String(KernelConsoleMark);
        }
        if (!port.description.isEmpty()) {
            text += QStringLiteral(" \u2013 ") + port.description;
        }
        if (!port.byId.isEmpty()) {
            text += QStringLiteral(" \u2013 ") + port.byId;
        }
        const bool used = SameDevice(inUse, port.device);
        listed = listed || used;
        addChoice(bus, menu, group, text, PortChoice{false, port.chosenName()}, used);
    }
    if (!inUse.isEmpty() && !listed) {
        // The port in use is not among the system's (a pseudo-terminal or
        // another device the system does not list, or one unplugged): it
        // stays in the menu, checked, marked only when it is not there.
        const QString shown =
            QFileInfo::exists(inUse) ? inUse : inUse + QStringLiteral(" (not found)");
        addChoice(bus, menu, group, shown, PortChoice{false, inUse}, true);
    }
    if (ports.isEmpty() && inUse.isEmpty()) {
        menu->addAction(QStringLiteral("No serial ports found"))->setEnabled(false);
    }
    menu->addSeparator();
    const bool noPort = bus.noPort();
    if (noPort) {
        // Not a choice: it shows that the bus reaches nothing until one is made.
        QAction *none = menu->addAction(QStringLiteral("No port in use"));
        none->setCheckable(true);
        none->setChecked(true);
        none->setEnabled(false);
        group->addAction(none);
    }
    addChoice(bus, menu, group, QStringLiteral("Simulated bus"), PortChoice{true, {}},
              inUse.isEmpty() && !noPort);
    addAdapterEntries(bus, menu, !inUse.isEmpty());
    menu->addSeparator();
    // Opens the monitor, or brings it back when its close box hid it.
    QAction *monitor = menu->addAction(QStringLiteral("Bus monitor"));
    QObject::connect(monitor, &QAction::triggered, menu,
                     HandlerSlot([&bus, menu] { showMonitor(bus, menu); }));
}

} // namespace

QMenu *CreatePortMenu(Bus &bus, QMenuBar *bar, QAction *before) {
    auto *menu = new QMenu(QStringLiteral("&Port"), bar);
    menu->setObjectName(QStringLiteral("PortMenu"));
    bar->insertMenu(before, menu);
    QObject::connect(menu, &QMenu::aboutToShow, menu,
                     HandlerSlot([&bus, menu] { fill(bus, menu); }));
    return menu;
}

void SwitchPort(Bus &bus, const PortChoice &choice) {
    // The frame in flight ends first; then the new port is put in place and
    // opened before any waiting tuning plays on it.
    bus.use(choice, QString::fromLatin1(PortMode));
    if (const QString error = RememberPort(choice); !error.isEmpty()) {
        ShowPortNotice(error);
    }
}

void SetSerialPortLister(std::function<QList<SerialPortEntry>()> l) {
    lister() = std::move(l);
}
