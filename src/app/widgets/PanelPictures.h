// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The panel's three decorative pictures, drawn rather than loaded, each to
// the size of the image control that shows it.

#include <QPixmap>
#include <QSize>

namespace instrument {

// SAA1057 detail area: the synthesizer between the serial port's three lines
// and the receiver's oscillator.
QPixmap saaSchematic(QSize size);

// LM7001 panel: the chip and its output pins.
QPixmap lmChip(QSize size);

// Picture panel: the receiver's front panel with its dial and tuning knob.
QPixmap receiverFront(QSize size);

} // namespace instrument
