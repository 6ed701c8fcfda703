// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The panel's fonts, as the design names them.

#include <QFont>

namespace instrument {

// The design's Windows font (Arial, Arial Black, MS Serif, Small Fonts) at a
// pixel size, followed by its metric-compatible free stand-in; the first one
// installed is used.
QFont designFont(const char *family, int pixelSize, bool bold = false, bool italic = false);

} // namespace instrument
