// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/widgets/PanelPictures.h"

#include "app/widgets/DesignFont.h"
#include "app/widgets/InstrumentPaint.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

namespace instrument {

namespace {

// Paper, ink and copper track of the drawings.
const QColor Paper{0xF4, 0xF0, 0xE0};
const QColor Ink{0x20, 0x20, 0x20};
const QColor Trace{0x80, 0x20, 0x20};

// A dual-in-line chip outline with its pins and name, pins numbered down the
// left and up the right side as on a data sheet.
void drawChip(QPainter &p, const QRect &body, const QString &name, int pinsPerSide) {
    p.setPen(QPen(Ink, 1));
    p.setBrush(QColor(0x30, 0x30, 0x30));
    p.drawRect(body);
    // Kept as a fraction so that rounding does not add up along the side. A body 76 high with 9
    // pins has a pitch of 8.44, which puts the first pin 3 pixels below the body's top and the
    // last one 70.
    const double pitch = double(body.height()) / pinsPerSide;
    p.setBrush(Silver);
    for (int i = 0; i < pinsPerSide; ++i) {
        const int y = body.top() + int(pitch * (i + 0.5)) - 1;
        p.drawRect(body.left() - 5, y, 5, 3);
        p.drawRect(body.right() + 1, y, 5, 3);
    }
    p.setBrush(Qt::NoBrush);
    // Angles are in sixteenths of a degree, counterclockwise from three o'clock. This is the lower
    // half of a circle, the notch dipping into the body's top edge.
    p.drawArc(QRect(body.center().x() - 4, body.top() - 4, 8, 8), 180 * 16, 180 * 16);
    p.setPen(White);
    QFont f = designFont("Arial", 10, true);
    p.setFont(f);
    // The name runs upwards along the body, so the text rectangle is centred on the origin with
    // width and height swapped. Restoring brings back the unrotated coordinates but keeps the
    // white pen and the bold font, which callers must replace.
    p.save();
    p.translate(body.center());
    p.rotate(-90);
    p.drawText(QRect(-body.height() / 2, -body.width() / 2, body.height(), body.width()),
               Qt::AlignCenter, name);
    p.restore();
}

// Leaves its ink pen, white brush and font set on the painter, and saaSchematic relies on this
// further down.
void drawBox(QPainter &p, const QRect &r, const QString &text) {
    p.setPen(QPen(Ink, 1));
    p.setBrush(White);
    p.drawRect(r);
    p.setFont(designFont("Arial", 9));
    p.drawText(r, Qt::AlignCenter, text);
}

} // namespace

// All positions are fixed pixels and the size only sets the canvas: a size below about 227 by 111
// cuts the drawing off, a larger one adds empty paper.
QPixmap saaSchematic(QSize size) {
    QPixmap pm(size);
    pm.fill(Paper);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QRect chip(96, 18, 40, 76);
    drawChip(p, chip, QStringLiteral("SAA1057"), 9);
    p.setFont(designFont("Arial", 9));
    const char *lines[] = {"DATA", "CLB", "DLEN"};
    for (int i = 0; i < 3; ++i) {
        const int y = 32 + 18 * i;
        p.setPen(QPen(Trace, 1.5));
        // Ends right at the tips of the pins, which stick out 5 pixels from the body.
        p.drawLine(44, y, chip.left() - 6, y);
        p.setPen(Ink);
        p.drawText(QRect(48, y - 13, 44, 12), Qt::AlignLeft, QLatin1String(lines[i]));
    }
    drawBox(p, QRect(6, 24, 34, 52), QStringLiteral("RS232"));
    drawBox(p, QRect(176, 16, 50, 26), QStringLiteral("VCO"));
    drawBox(p, QRect(176, 66, 50, 26), QStringLiteral("Loop filter"));
    // drawBox has switched the pen to ink, so the track colour is set again.
    p.setPen(QPen(Trace, 1.5));
    p.drawLine(chip.right() + 6, 30, 176, 30);
    p.drawLine(chip.right() + 6, 78, 176, 78);
    // Joins the bottom of the VCO box to the top of the loop filter box, at the middle of both.
    p.drawLine(201, 42, 201, 66);
    // 4 MHz reference crystal under the chip
    p.setPen(QPen(Ink, 1));
    // Filled white by the brush left over from the last drawBox.
    p.drawRect(106, 100, 20, 8);
    p.drawLine(116, 94, 116, 100);
    p.drawText(QRect(130, 98, 60, 12), Qt::AlignLeft, QStringLiteral("4 MHz"));
    return pm;
}

QPixmap lmChip(QSize size) {
    QPixmap pm(size);
    pm.fill(Paper);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    drawChip(p, QRect(60, 10, 40, 90), QStringLiteral("LM7001"), 8);
    // Needed after drawChip, whose white pen would hardly show on the paper.
    p.setPen(Ink);
    p.setFont(designFont("Arial", 8));
    // Both lists run from top to bottom and need one entry for each of the 8 pins on a side.
    const char *left[] = {"XIN", "XOUT", "CE", "CL", "DATA", "BO1", "BO2", "BO3"};
    const char *right[] = {"VDD", "PD", "AIN", "AOUT", "FMIN", "AMIN", "GND", "BO4"};
    for (int i = 0; i < 8; ++i) {
        // Repeats the top (10), height (90) and pin count (8) passed to drawChip, so these must
        // change together. The first label spans y 9 to 21, centred on the pin drawn at 14 to 17.
        const int y = 10 + int(90.0 / 8 * (i + 0.5)) - 6;
        p.drawText(QRect(4, y, 50, 12), Qt::AlignRight | Qt::AlignVCenter, QLatin1String(left[i]));
        p.drawText(QRect(108, y, 50, 12), Qt::AlignLeft | Qt::AlignVCenter,
                   QLatin1String(right[i]));
    }
    return pm;
}

QPixmap receiverFront(QSize size) {
    QPixmap pm(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient brushed(0, 0, 0, size.height());
    brushed.setColorAt(0, QColor(0x5A, 0x5A, 0x5A));
    brushed.setColorAt(1, QColor(0x2E, 0x2E, 0x2E));
    // Covers the whole pixmap, which starts out with undefined contents.
    p.fillRect(pm.rect(), brushed);
    // dial window with two scales
    const QRect dial(20, 24, size.width() - 40, 96);
    p.setPen(QPen(Black, 2));
    p.setBrush(QColor(0xE8, 0xD8, 0xA0));
    p.drawRoundedRect(dial, 6, 6);
    p.setFont(designFont("Arial", 9, true));
    struct Scale {
        const char *band;
        int from, to, step, y;
    };
    // Each span is a whole number of steps, so the last tick falls on the right end of the line:
    // 11 steps for MW, 10 for UKW.
    const Scale scales[] = {{"MW", 500, 1600, 100, 48}, {"UKW", 88, 108, 2, 92}};
    for (const Scale &s : scales) {
        p.setPen(Ink);
        p.drawText(QRect(dial.left() + 6, s.y - 20, 34, 14), Qt::AlignLeft, QLatin1String(s.band));
        const int x0 = dial.left() + 44, x1 = dial.right() - 12;
        p.drawLine(x0, s.y, x1, s.y);
        for (int v = s.from; v <= s.to; v += s.step) {
            const int x = x0 + (x1 - x0) * (v - s.from) / (s.to - s.from);
            p.drawLine(x, s.y, x, s.y - 5);
            // Labels every second tick: 500, 700 up to 1500, and 88, 92 up to 108.
            if ((v - s.from) % (2 * s.step) == 0) {
                p.setFont(designFont("Arial", 8));
                p.drawText(QRect(x - 14, s.y + 2, 28, 12), Qt::AlignCenter, QString::number(v));
            }
        }
    }
    p.setPen(QPen(QColor(0xC0, 0x10, 0x10), 2));
    // A fixed offset from the dial's left edge, not worked out from a scale value.
    p.drawLine(dial.left() + 120, dial.top() + 6, dial.left() + 120, dial.bottom() - 6);
    // tuning knob, volume knob and the maker's plate
    auto knob = [&p](QPoint c, int r) {
        // The bright spot lies a third of the radius up and left, and the factor 1.4 lets the
        // shading reach its darkest just before the lower right rim.
        QRadialGradient g(c - QPoint(r / 3, r / 3), r * 1.4);
        g.setColorAt(0, QColor(0xD0, 0xD0, 0xD0));
        g.setColorAt(1, QColor(0x20, 0x20, 0x20));
        p.setPen(QPen(Black, 1));
        p.setBrush(g);
        p.drawEllipse(c, r, r);
        p.setPen(QPen(White, 2));
        p.drawLine(c, c + QPoint(0, -r + 4));
    };
    // This knob follows the right edge while the other one and the plate stay put. It clears the
    // plate's text area from a width of 364.
    knob(QPoint(size.width() - 70, 182), 34);
    knob(QPoint(64, 190), 22);
    p.setPen(Silver);
    p.setFont(designFont("Arial", 14, true, true));
    p.drawText(QRect(110, 160, 150, 24), Qt::AlignCenter, QStringLiteral("PLL Receiver"));
    p.setFont(designFont("Arial", 9));
    p.drawText(QRect(110, 186, 150, 16), Qt::AlignCenter, QStringLiteral("SAA1057 / LM7001"));
    return pm;
}

} // namespace instrument
