// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/CarrierLineDialog.h"

#include "app/PortNotices.h"
#include "bus/PortChoice.h"
#include "core/HandlerEntry.h"
#include "link/Bus.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Builds a dialog that edits one CarrierLine for a device and, on OK, hands it to the bus. The
// combo box index holds the input choice: entry 0 is "None" and entry n stands for Inputs[n - 1],
// so the constructor's loop and line() both depend on the order of this array. A change of either
// control runs line() again to refresh the --carrier text, and ChooseCarrierLineInWindow() reads
// line() a last time after OK.
constexpr SerialInput Inputs[] = {SerialInput::Dcd, SerialInput::Cts, SerialInput::Dsr,
                                  SerialInput::Ri};

} // namespace

CarrierLineDialog::CarrierLineDialog(const QString &device, const CarrierLine &line,
                                     QWidget *parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("CarrierLineDialog"));
    setWindowTitle(QStringLiteral("Carrier line"));
    auto *layout = new QVBoxLayout(this);
    auto *intro = new QLabel(
        QStringLiteral("The input of %1 that the receiver's squelch, stereo or TUNED output "
                       "drives, through the same level shifter as the bus lines. The scan stops "
                       "where it says \"carrier\", and rigctl clients read it as DCD.")
            .arg(device),
        this);
    intro->setWordWrap(true);
    intro->setTextFormat(Qt::PlainText);
    layout->addWidget(intro);
    auto *form = new QFormLayout;
    m_input = new QComboBox(this);
    m_input->setObjectName(QStringLiteral("CarrierInput"));
    m_input->addItem(QStringLiteral("None"));
    for (const SerialInput input : Inputs) {
        m_input->addItem(SerialInputName(input));
        if (line.input == input) {
            // The entry just added is the last one, so its index is count() - 1: for Cts, after
            // "None" and Dcd, that is 3 - 1 = 2. An input that matches no entry leaves the box on
            // "None".
            m_input->setCurrentIndex(m_input->count() - 1);
        }
    }
    form->addRow(QStringLiteral("Input:"), m_input);
    m_activeLow = new QCheckBox(QStringLiteral("Active low: \"carrier\" while the input is not "
                                               "asserted"),
                                this);
    m_activeLow->setObjectName(QStringLiteral("CarrierActiveLow"));
    m_activeLow->setChecked(line.activeLow);
    form->addRow(QString(), m_activeLow);
    layout->addLayout(form);
    m_commandLine = new QLabel(this);
    m_commandLine->setObjectName(QStringLiteral("CarrierCommandLine"));
    m_commandLine->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_commandLine);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // Connected after the controls have their starting values, so setting those does not call
    // showCommandLine(); the call below fills the label the first time.
    connect(m_input, &QComboBox::currentIndexChanged, this,
            HandlerSlot([this] { showCommandLine(); }));
    connect(m_activeLow, &QCheckBox::toggled, this, HandlerSlot([this] { showCommandLine(); }));
    showCommandLine();
}

CarrierLine CarrierLineDialog::line() const {
    CarrierLine line;
    const int index = m_input->currentIndex();
    // With "None" the default CarrierLine goes back, and a tick left in the active-low box is not
    // carried over.
    if (index > 0) {
        line.input = Inputs[index - 1];
        line.activeLow = m_activeLow->isChecked();
    }
    return line;
}

void CarrierLineDialog::showCommandLine() {
    // Disabling the box does not clear its tick, so it counts again once an input is chosen.
    m_activeLow->setEnabled(m_input->currentIndex() > 0);
    m_commandLine->setText(QStringLiteral("--carrier %1").arg(line().text()));
}

void ChooseCarrierLineInWindow(Bus &bus, QWidget *parent) {
    const QString device = bus.device();
    if (device.isEmpty()) {
        return;
    }
    CarrierLineDialog dialog(device, bus.carrierLine(), parent);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    // Cancel has returned before this, so the bus is asked to change only after OK. An empty
    // string means success.
    if (const QString error = bus.chooseCarrierLine(dialog.line()); !error.isEmpty()) {
        ShowPortNotice(error);
    }
}
