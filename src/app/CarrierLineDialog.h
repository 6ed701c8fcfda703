// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// "Port ▸ Carrier line…": which input of the port in use carries the
// receiver's carrier line (a squelch, stereo or TUNED output), and whether it
// is active low, or none. OK takes it at once and remembers it for that port
// beside its wiring; it replaces a --carrier given for this run.

#include "bus/CarrierLine.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class Bus;

class CarrierLineDialog : public QDialog {
    Q_OBJECT

  public:
    CarrierLineDialog(const QString &device, const CarrierLine &line, QWidget *parent = nullptr);

    CarrierLine line() const;

  private:
    void showCommandLine();

    QComboBox *m_input = nullptr;
    QCheckBox *m_activeLow = nullptr;
    QLabel *m_commandLine = nullptr;
};

// Opens the dialog for the port in use and, on OK, takes and remembers the
// line. Nothing happens on the simulated bus, which has no inputs.
void ChooseCarrierLineInWindow(Bus &bus, QWidget *parent);
