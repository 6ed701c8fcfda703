// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Colours and small painting helpers shared by the instrument widgets.

#include <QColor>
#include <QFont>
#include <QString>

namespace instrument {

// The classic 16-colour palette the panel is designed in.
inline const QColor Black{0x00, 0x00, 0x00};
inline const QColor White{0xFF, 0xFF, 0xFF};
inline const QColor Silver{0xC0, 0xC0, 0xC0};
inline const QColor MediumGrey{0x80, 0x80, 0x80};
inline const QColor Olive{0x80, 0x80, 0x00};
inline const QColor Navy{0x00, 0x00, 0x80};
inline const QColor SkyBlue{0xA6, 0xCA, 0xF0};
inline const QColor Aqua{0x00, 0xFF, 0xFF};
inline const QColor Lime{0x00, 0xFF, 0x00};
inline const QColor Fuchsia{0xFF, 0x00, 0xFF};
// Platforms without a workspace / button-shadow palette entry get these.
inline const QColor AppWorkspace{0xAB, 0xAB, 0xAB};
inline const QColor ButtonShadow{0xA0, 0xA0, 0xA0};

// An unlit LED or segment on a 0..9 contrast scale: 9 leaves only a faint
// trace of the lit colour on the background, 0 shows it at half strength.
QColor unlitColor(const QColor &lit, const QColor &background, int contrast);

// The font shrunk (never grown) until `text` fits `width` pixels, so that a
// caption is made smaller rather than cut off.
QFont fittedFont(const QFont &font, const QString &text, int width);

} // namespace instrument
