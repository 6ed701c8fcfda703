// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/WiringDialog.h"

#include "app/PortNotices.h"
#include "bus/PortChoice.h"
#include "bus/SerialDriver.h"
#include "core/HandlerEntry.h"
#include "link/Bus.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString lineCaption(BusLine line) {
    switch (line) {
    case BusLine::Data:
        return QStringLiteral("DATA");
    case BusLine::Clb:
        return QStringLiteral("CLB (LM7001: CL)");
    case BusLine::Dlen:
        return QStringLiteral("DLEN (LM7001: CE)");
    }
    // Reached only for a value outside the three lines, which gets an empty caption. Leaving out a
    // default label lets the compiler warn when BusLine gains an enumerator that has no caption
    // here.
    return {};
}

// TxD is the one output captioned apart: a serial port holds that line at a steady level by a
// break condition, not by a control signal of its own.
QString outputCaption(SerialOutput output) {
    return output == SerialOutput::Txd ? QStringLiteral("TxD (break)") : SerialOutputName(output);
}

} // namespace

WiringDialog::WiringDialog(const QString &device, const Wiring &wiring, QWidget *parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("WiringDialog"));
    setWindowTitle(QStringLiteral("Wiring"));
    auto *layout = new QVBoxLayout(this);
    auto *intro = new QLabel(
        QStringLiteral("Which output of %1 carries each bus line. An inverted line is high at "
                       "the chip while its output is off: a TTL adapter without a level "
                       "shifter needs all three inverted.")
            .arg(device),
        this);
    intro->setWordWrap(true);
    // The text contains the device name, and a label left to guess the format could read markup in
    // it.
    intro->setTextFormat(Qt::PlainText);
    layout->addWidget(intro);

    auto *presets = new QHBoxLayout;
    auto *rs232 = new QPushButton(QStringLiteral("RS-232 levels"), this);
    rs232->setObjectName(QStringLiteral("Rs232Preset"));
    auto *ttl = new QPushButton(QStringLiteral("TTL levels (all inverted)"), this);
    ttl->setObjectName(QStringLiteral("TtlPreset"));
    for (QPushButton *button : {rs232, ttl}) {
        // Push buttons in a dialog are auto-default, so Enter on a focused preset would press it.
        // With this off, Enter stays with the default button of the dialog.
        button->setAutoDefault(false);
        presets->addWidget(button);
    }
    presets->addStretch();
    layout->addLayout(presets);
    connect(rs232, &QPushButton::clicked, this,
            HandlerSlot([this] { setWiring(Wiring::Rs232()); }));
    connect(ttl, &QPushButton::clicked, this, HandlerSlot([this] { setWiring(Wiring::Ttl()); }));

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Bus line"), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Output"), this), 0, 1);
    for (const BusLine line : AllBusLines) {
        // Row 0 holds the headings, so the line with value 0 goes to row 1. The same value,
        // without the offset, indexes both control arrays.
        const int row = int(line) + 1;
        const std::size_t i = std::size_t(line);
        grid->addWidget(new QLabel(lineCaption(line), this), row, 0);
        m_outputs[i] = new QComboBox(this);
        m_outputs[i]->setObjectName(BusLineKey(line) + QStringLiteral("Output"));
        for (const SerialOutput output : AllSerialOutputs) {
            // The enum value travels as item data, so setWiring() and wiring() depend neither on
            // the caption nor on the position in the list.
            m_outputs[i]->addItem(outputCaption(output), int(output));
        }
        grid->addWidget(m_outputs[i], row, 1);
        m_inverted[i] = new QCheckBox(QStringLiteral("inverted"), this);
        m_inverted[i]->setObjectName(BusLineKey(line) + QStringLiteral("Inverted"));
        grid->addWidget(m_inverted[i], row, 2);
        // Connected only after the list is filled: the first addItem() moves the index from -1 to
        // 0 and emits this signal, and showState() would then use rows, a label and buttons that
        // do not exist yet.
        connect(m_outputs[i], &QComboBox::currentIndexChanged, this,
                HandlerSlot([this] { showState(); }));
        connect(m_inverted[i], &QCheckBox::toggled, this, HandlerSlot([this] { showState(); }));
    }
    layout->addLayout(grid);

    m_commandLine = new QLabel(this);
    m_commandLine->setObjectName(QStringLiteral("WiringOption"));
    m_commandLine->setTextFormat(Qt::PlainText);
    m_commandLine->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_commandLine);

    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(m_buttons);
    // Must stay last, since it ends in showState(), which needs all three rows, the option label
    // and the OK button.
    setWiring(wiring);
}

void WiringDialog::setWiring(const Wiring &wiring) {
    for (const BusLine line : AllBusLines) {
        const std::size_t i = std::size_t(line);
        const Wiring::Connection c = wiring.connection(line);
        // Each change may run showState() on a half-set wiring. When DATA and CLB swap outputs,
        // both name the same one after the first step, and OK is disabled until the second.
        m_outputs[i]->setCurrentIndex(m_outputs[i]->findData(int(c.output)));
        m_inverted[i]->setChecked(c.inverted);
    }
    // Controls that already hold their value emit nothing, so the label and the OK button are
    // brought up to date here in any case.
    showState();
}

std::optional<Wiring> WiringDialog::wiring(QString *error) const {
    Wiring::Connections connections{};
    for (const BusLine line : AllBusLines) {
        const std::size_t i = std::size_t(line);
        connections[i] = {SerialOutput(m_outputs[i]->currentData().toInt()),
                          m_inverted[i]->isChecked()};
    }
    return Wiring::FromConnections(connections, error);
}

// A single wiring() call decides both results: the label shows either the option or the reason
// there is none, and OK is enabled only in the first case.
void WiringDialog::showState() {
    QString error;
    const std::optional<Wiring> w = wiring(&error);
    m_commandLine->setText(w ? QStringLiteral("--wiring %1").arg(w->text()) : error);
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(w.has_value());
}

void ApplyWiring(Bus &bus, const Wiring &wiring) {
    const QString device = bus.device();
    if (device.isEmpty()) {
        return;
    }
    // A failure to remember is shown but does not end the function: the driver below still gets
    // the wiring.
    if (const QString error = RememberWiring(device, wiring); !error.isEmpty()) {
        ShowPortNotice(error);
    }
    // In its turn, after the frame in flight: the frames that wait go out
    // on the new wiring.
    bus.runOnBus([&](BusDriver &installed, BusClock &) {
        // The installed driver need not be a serial one; another kind has no wiring to set and is
        // left as it is.
        if (auto *driver = dynamic_cast<SerialDriver *>(&installed)) {
            driver->setWiring(wiring);
        }
    });
}

void ChooseWiring(Bus &bus, QWidget *parent) {
    const QString device = bus.device();
    if (device.isEmpty()) {
        return;
    }
    Wiring current;
    // The lambda fills a local variable by reference that the dialog reads next, so this relies on
    // runOnBus() having run it before returning. With a driver of another kind, the dialog starts
    // from a default Wiring.
    bus.runOnBus([&](BusDriver &installed, BusClock &) {
        if (auto *driver = dynamic_cast<SerialDriver *>(&installed)) {
            current = driver->wiring();
        }
    });
    WiringDialog dialog(device, current, parent);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    // No error text is asked for, because showState() lets OK be pressed only while the controls
    // give a valid wiring.
    if (const std::optional<Wiring> w = dialog.wiring()) {
        ApplyWiring(bus, *w);
    }
}
