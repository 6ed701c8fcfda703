// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// "Port ▸ Wiring…": which output of the port in use carries DATA, CLB and
// DLEN, each one inverted or not, with the two usual cases as presets:
// "RS-232 levels" (the port through a level shifter) and "TTL levels (all
// inverted)" (a USB adapter without one, wired straight to the chip). OK
// takes the wiring at once, the lines going low at the chip, and remembers
// it for that port; it replaces a --wiring given for this run.

#include "bus/Wiring.h"

#include <QDialog>
#include <array>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class Bus;

class WiringDialog : public QDialog {
    Q_OBJECT

  public:
    WiringDialog(const QString &device, const Wiring &wiring, QWidget *parent = nullptr);

    void setWiring(const Wiring &wiring);
    // The wiring the controls show; empty, with the reason in *error, while
    // two lines share an output.
    std::optional<Wiring> wiring(QString *error = nullptr) const;

  private:
    void showState();

    std::array<QComboBox *, 3> m_outputs{};  // by BusLine
    std::array<QCheckBox *, 3> m_inverted{}; // by BusLine
    QLabel *m_commandLine = nullptr;
    QDialogButtonBox *m_buttons = nullptr;
};

// Opens the dialog for the port in use and, on OK, takes and remembers the
// wiring. Nothing happens on the simulated bus, which has no outputs.
void ChooseWiring(Bus &bus, QWidget *parent);

// Puts the wiring on the port in use and remembers it for that port.
void ApplyWiring(Bus &bus, const Wiring &wiring);
