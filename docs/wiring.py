#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later

"""The wiring drawings of the README, the manual page and the metainfo.

Writes docs/wiring-rs232.svg (an RS-232 port through a level shifter),
docs/wiring-ttl.svg (a TTL-level USB adapter wired straight to the chip),
docs/wiring-loopback.svg (the loopback plug of the adapter check) and
docs/wiring-carrier.svg (the receiver's carrier line to DCD, for the scan).

    python3 docs/wiring.py           writes the SVGs
    python3 docs/wiring.py --png     and renders the PNGs the metainfo names
                                     (rsvg-convert, from librsvg2-bin)
    python3 docs/wiring.py --check   fails when a drawing is not what this
                                     script writes, when a PNG was rendered
                                     from another SVG, or when the metainfo
                                     gives a screenshot another size than
                                     its file has

Each PNG carries the SHA-256 of the SVG it was rendered from in a tEXt
chunk, so that the check needs no renderer: renderers differ in their
pixels, the stamp does not. Only Python's standard library is used (Debian's
python3-minimal has all of it).
"""

import argparse
import hashlib
import math
import os
import re
import struct
import subprocess
import sys
import zlib

METAINFO = os.path.join("data", "io.github.plltuner.PllTuner.metainfo.xml.in")
STAMP_KEY = b"plltuner-source"

# The same colour for a bus line in every drawing.
INK = "#1a1a1a"
GREY = "#666666"
DATA_COLOUR = "#1f5fbf"
CLB_COLOUR = "#23803a"
CARRIER_COLOUR = "#7a2db3"
DLEN_COLOUR = "#c0570c"
SUPPLY_COLOUR = "#b3122e"
NOTE_FILL = "#f3f5f8"
COMMAND_FILL = "#fff6d9"

SANS = "DejaVu Sans, Verdana, sans-serif"
MONO = "DejaVu Sans Mono, Menlo, Consolas, monospace"


def escape(text):
    return (text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")
            .replace('"', "&quot;"))


def number(value):
    # Whole numbers without a decimal point, others with at most two places:
    # the same text from every Python version.
    if float(value).is_integer():
        return str(int(value))
    return ("%.2f" % value).rstrip("0").rstrip(".")


class Drawing:
    """An SVG picture built from lines, boxes, text and schematic symbols."""

    def __init__(self, width, height, title):
        self.width = width
        self.height = height
        self.title = title
        self.items = []

    def add(self, element, **attributes):
        parts = [element]
        for name, value in attributes.items():
            if value is None:
                continue
            name = name.rstrip("_").replace("_", "-")
            if isinstance(value, (int, float)):
                value = number(value)
            parts.append('%s="%s"' % (name, escape(str(value))))
        self.items.append("<%s/>" % " ".join(parts))

    def line(self, x1, y1, x2, y2, colour=INK, width=2):
        self.add("line", x1=x1, y1=y1, x2=x2, y2=y2, stroke=colour, stroke_width=width,
                 stroke_linecap="round")

    def wire(self, points, colour=INK, width=2.5):
        self.add("polyline", points=" ".join("%s,%s" % (number(x), number(y)) for x, y in points),
                 fill="none", stroke=colour, stroke_width=width, stroke_linejoin="round",
                 stroke_linecap="round")

    def path(self, d, colour=INK, width=2, fill="none"):
        self.add("path", d=d, fill=fill, stroke=colour, stroke_width=width,
                 stroke_linejoin="round", stroke_linecap="round")

    def rect(self, x, y, w, h, fill="none", colour=INK, width=2, radius=None):
        self.add("rect", x=x, y=y, width=w, height=h, rx=radius, fill=fill, stroke=colour,
                 stroke_width=width)

    def dot(self, x, y, colour=INK, r=4.5):
        self.add("circle", cx=x, cy=y, r=r, fill=colour)

    def pin(self, x, y, r=5):
        self.add("circle", cx=x, cy=y, r=r, fill="#ffffff", stroke=INK, stroke_width=2)

    def text(self, x, y, text, size=15, anchor=None, bold=False, colour=INK, mono=False):
        attributes = [("x", number(x)), ("y", number(y))]
        if size != 15:
            attributes.append(("font-size", number(size)))
        if anchor:
            attributes.append(("text-anchor", anchor))
        if bold:
            attributes.append(("font-weight", "bold"))
        if mono:
            attributes.append(("font-family", MONO))
        if colour != INK:
            attributes.append(("fill", colour))
        self.items.append("<text %s>%s</text>" % (
            " ".join('%s="%s"' % (name, escape(value)) for name, value in attributes),
            escape(text)))

    def lines(self, x, y, texts, size=15, step=None, **options):
        step = step or round(size * 1.45)
        for i, text in enumerate(texts):
            self.text(x, y + i * step, text, size=size, **options)

    def rounded_polygon(self, corners, radius, fill="none", colour=INK, width=2.5):
        """A closed outline whose corners are rounded over radius on each side."""
        def toward(a, b):
            # math.sqrt is correctly rounded everywhere: the same text from
            # every Python.
            length = math.sqrt((b[0] - a[0]) ** 2 + (b[1] - a[1]) ** 2)
            return (a[0] + (b[0] - a[0]) * radius / length,
                    a[1] + (b[1] - a[1]) * radius / length)

        parts = []
        for i, corner in enumerate(corners):
            start = toward(corner, corners[i - 1])
            end = toward(corner, corners[(i + 1) % len(corners)])
            parts.append("%s %s %s Q %s %s %s %s" % (
                "M" if i == 0 else "L", number(start[0]), number(start[1]),
                number(corner[0]), number(corner[1]), number(end[0]), number(end[1])))
        self.path(" ".join(parts) + " Z", colour, width, fill)

    # Schematic symbols.

    def resistor(self, x, y, length=70, vertical=False, colour=INK):
        """An IEC resistor from (x, y) along x (or down along y)."""
        if vertical:
            self.rect(x - 9, y, 18, length, fill="#ffffff", colour=colour)
        else:
            self.rect(x, y - 9, length, 18, fill="#ffffff", colour=colour)

    def diode(self, x, y, colour=INK):
        """A diode from its anode at (x, y) to its cathode at (x + 28, y)."""
        self.path("M %s %s L %s %s L %s %s Z" % (x, y - 11, x + 24, y, x, y + 11),
                  colour=colour, fill=colour)
        self.line(x + 24, y - 12, x + 24, y + 12, colour, 3)
        self.line(x + 24, y, x + 28, y, colour, 2.5)

    def zener(self, x, y, colour=INK):
        """A Zener diode, its cathode up at (x, y), its anode at (x, y + 30)."""
        self.path("M %s %s L %s %s L %s %s Z" % (x - 11, y + 30, x, y + 6, x + 11, y + 30),
                  colour=colour, fill=colour)
        self.path("M %s %s L %s %s L %s %s L %s %s" % (x - 15, y + 1, x - 12, y + 6, x + 12,
                                                        y + 6, x + 15, y + 11), colour, 3)
        self.line(x, y, x, y + 6, colour, 2.5)

    def ground(self, x, y, colour=INK):
        """Ground, hanging from (x, y)."""
        self.line(x - 13, y, x + 13, y, colour, 2.5)
        self.line(x - 8, y + 5, x + 8, y + 5, colour, 2.5)
        self.line(x - 3, y + 10, x + 3, y + 10, colour, 2.5)

    def note(self, x, y, w, texts, size=15, fill=NOTE_FILL, mono=False, bold=False):
        step = round(size * 1.5)
        h = step * len(texts) + round(size * 0.9)
        self.rect(x, y, w, h, fill=fill, colour="#c9ced6", width=1.5, radius=6)
        self.lines(x + 14, y + step - round(size * 0.1), texts, size=size, step=step,
                   mono=mono, bold=bold)
        return y + h

    def svg(self):
        head = [
            '<?xml version="1.0" encoding="UTF-8"?>',
            "<!-- SPDX-License-Identifier: GPL-3.0-or-later -->",
            "<!-- Written by docs/wiring.py: change the script, then run it. -->",
            '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" '
            'viewBox="0 0 %d %d" font-family="%s" font-size="15" fill="%s">'
            % (self.width, self.height, self.width, self.height, SANS, INK),
            "<title>%s</title>" % escape(self.title),
            '<rect width="%d" height="%d" fill="#ffffff"/>' % (self.width, self.height),
        ]
        return "\n".join(head + self.items + ["</svg>"]) + "\n"


def heading(d, title, subtitle):
    d.text(30, 42, title, size=24, bold=True)
    d.text(30, 70, subtitle, size=16, colour=GREY)


def chip(d, x, top, bottom, right=1150):
    """The chip's box with its supply; pins are drawn by the caller."""
    d.rect(x, top, right - x, bottom - top, fill="#ffffff")
    d.text((x + right) / 2, top + 30, "SAA1057 / LM7001", size=16, anchor="middle", bold=True)
    supply_x = (x + right) / 2
    d.wire([(supply_x, top - 36), (supply_x, top)], SUPPLY_COLOUR)
    d.line(supply_x - 14, top - 36, supply_x + 14, top - 36, SUPPLY_COLOUR, 2.5)
    d.text(supply_x + 22, top - 30, "+5 V", size=16, bold=True, colour=SUPPLY_COLOUR)


def bus_pin(d, x, y, bus, lm_name, colour):
    """A bus line's pin on the chip's left edge, with its LM7001 name."""
    d.pin(x, y)
    d.text(x + 14, y + 6, bus, size=16, bold=True, colour=colour)
    if lm_name != bus:
        d.text(x + 14, y + 26, "LM7001: %s" % lm_name, size=14, colour=colour)


def rs232_drawing():
    d = Drawing(1180, 800, "Wiring an RS-232 serial port to the SAA1057 or LM7001 "
                           "through a level shifter")
    heading(d, "An RS-232 serial port to the SAA1057 or LM7001",
            "One level shifter per line; the chip runs from 5 V. "
            "Pins as on the PC's DB9 serial port.")

    rows = [
        # (y, pin, serial line, its levels, bus line, its LM7001 name, colour)
        (200, "3", "TxD", ["idle (mark): −5 to −12 V", "break: +5 to +12 V"],
         "DATA", "DATA", DATA_COLOUR),
        (340, "4", "DTR", ["off: −5 to −12 V", "asserted: +5 to +12 V"],
         "CLB", "CL", CLB_COLOUR),
        (480, "7", "RTS", ["off: −5 to −12 V", "asserted: +5 to +12 V"],
         "DLEN", "CE", DLEN_COLOUR),
    ]
    ground_y = 610
    port_x, chip_x = 205, 955
    diode_x, r1_x, zener_x, r2_x = 440, 520, 650, 730

    d.text(220, 128, "RS-232 levels", size=16, bold=True)
    d.text(470, 128, "level shifter, one per line", size=16, bold=True)
    d.text(815, 128, "at the chip", size=16, bold=True)

    # The serial port.
    d.rect(30, 150, port_x - 30, 500, fill="#ffffff")
    d.text((30 + port_x) / 2, 178, "PC serial port", size=15, anchor="middle", bold=True)
    for y, pin, name, _, _, _, _ in rows:
        d.text(50, y + 6, "pin %s" % pin, size=16)
        d.text(port_x - 14, y + 6, name, size=16, anchor="end", bold=True)
    d.text(50, ground_y + 6, "pin 5", size=16)
    d.text(port_x - 14, ground_y + 6, "GND", size=16, anchor="end", bold=True)

    chip(d, chip_x, 150, 650)

    for y, pin, name, levels, bus, lm_name, colour in rows:
        # Port pin, the RS-232 levels under the wire.
        d.wire([(port_x + 5, y), (diode_x, y)], colour)
        d.pin(port_x, y)
        d.lines(220, y + 28, levels, size=14, step=20, colour=GREY)
        # D and R1 in line.
        d.diode(diode_x, y, colour)
        d.wire([(diode_x + 28, y), (r1_x, y)], colour)
        d.resistor(r1_x, y, 70, colour=colour)
        d.wire([(r1_x + 70, y), (chip_x - 5, y)], colour)
        d.text(diode_x + 14, y - 20, "D 1N4148", size=14, anchor="middle")
        d.text(r1_x + 35, y - 20, "R1 2.2 kΩ", size=14, anchor="middle")
        # Z and R2 from the pin to ground.
        d.dot(zener_x, y, colour)
        d.wire([(zener_x, y), (zener_x, y + 22)], colour)
        d.zener(zener_x, y + 22, colour)
        d.wire([(zener_x, y + 52), (zener_x, y + 68)], colour)
        d.ground(zener_x, y + 68)
        d.lines(zener_x - 22, y + 34, ["Z", "4.7 V"], size=14, step=18, anchor="end")
        d.dot(r2_x, y, colour)
        d.wire([(r2_x, y), (r2_x, y + 12)], colour)
        d.resistor(r2_x, y + 12, 46, vertical=True, colour=colour)
        d.wire([(r2_x, y + 58), (r2_x, y + 68)], colour)
        d.ground(r2_x, y + 68)
        d.lines(r2_x + 18, y + 34, ["R2", "22 kΩ"], size=14, step=18)
        # The bus line at the chip, and its levels there.
        bus_pin(d, chip_x, y, bus, lm_name, colour)
        d.lines(815, y + 28, ["low: 0 V", "high: ≈4 to 4.7 V"], size=14, step=20,
                colour=GREY)

    # The common ground.
    d.wire([(port_x + 5, ground_y), (chip_x - 5, ground_y)])
    d.pin(port_x, ground_y)
    d.pin(chip_x, ground_y)
    d.text(chip_x + 14, ground_y + 6, "GND", size=16, bold=True)
    d.text(580, ground_y - 12, "every ground symbol above is this wire", size=14,
           anchor="middle", colour=GREY)

    d.note(30, 672, 1120, [
        "D blocks the negative level, R1 limits the current, Z caps the high, "
        "R2 holds the pin low while the line is negative.",
        "A positive line is a high at the chip: the default wiring, "
        "--wiring data=txd,clb=dtr,dlen=rts, fits this shifter.",
        "An inverting shifter (an NPN stage, a MAX232 or 1489 receiver) turns every line over: "
        "use --wiring data=~txd,clb=~dtr,dlen=~rts.",
        "LM7001: supply 4.5 to 6.5 V, CE, CL and DATA read high from 2.2 V. "
        "SAA1057: supply 3.6 to 12 V; away from 5 V, check its input levels.",
    ], size=15)
    return d


def ttl_drawing():
    d = Drawing(1180, 830, "Wiring a TTL-level USB serial adapter straight to the SAA1057 or "
                           "LM7001")
    heading(d, "A TTL-level USB adapter straight to the chip",
            "FT232R, CH340 or CP2102 boards have no RS-232 transceiver: "
            "no level shifter, every line inverted.")

    rows = [
        (230, "TXD", "idles high, low in break", "DATA", "DATA", DATA_COLOUR),
        (350, "DTR", "low when asserted", "CLB", "CL", CLB_COLOUR),
        (470, "RTS", "low when asserted", "DLEN", "CE", DLEN_COLOUR),
    ]
    unused = ((290, "RXD"), (410, "VCC"), (530, "CTS"))
    ground_y = 590
    board_x, chip_x = 265, 955

    # The adapter, with its USB plug and its logic-level jumper.
    d.rect(30, 500, 30, 70, fill="#e6e6e6")
    d.rect(60, 130, board_x - 60, 520, fill="#ffffff")
    d.text(45, 592, "USB", size=14, anchor="middle", colour=GREY)
    d.text((60 + board_x) / 2, 160, "USB–TTL adapter", size=16, anchor="middle", bold=True)
    d.text((60 + board_x) / 2, 182, "FT232R · CH340 · CP2102", size=14, anchor="middle",
           colour=GREY)
    for y, name, _, _, _, _ in rows:
        d.text(board_x - 14, y + 6, name, size=16, anchor="end", bold=True)
    d.text(board_x - 14, ground_y + 6, "GND", size=16, anchor="end", bold=True)
    for y, name in unused:
        d.text(board_x - 14, y + 6, name, size=16, anchor="end", colour=GREY)
        d.pin(board_x, y)
        d.text(board_x + 18, y + 6, "not connected", size=14, colour=GREY)
    # The jumper: 3.3 V, common, 5 V, its cap on 5 V.
    jx, jy = 92, 380
    d.text(jx + 40, jy - 26, "logic level", size=13, anchor="middle", colour=GREY)
    d.rect(jx - 14, jy - 14, 28 + 2 * 40, 28, fill="#ffffff", colour=GREY, width=1.5)
    d.rect(jx + 40 - 12, jy - 11, 40 + 24, 22, fill="#333333", colour="#333333", radius=4)
    for i in range(3):
        d.dot(jx + 40 * i, jy, "#aaaaaa" if i else GREY, 5)
    d.text(jx, jy + 34, "3.3 V", size=13, anchor="middle")
    d.text(jx + 80, jy + 34, "5 V", size=13, anchor="middle")

    chip(d, chip_x, 130, 650)
    for y, name, level, bus, lm_name, colour in rows:
        d.wire([(board_x + 5, y), (chip_x - 5, y)], colour)
        d.pin(board_x, y)
        d.text((board_x + chip_x) / 2, y - 14, level, size=14, anchor="middle", colour=GREY)
        bus_pin(d, chip_x, y, bus, lm_name, colour)
    d.wire([(board_x + 5, ground_y), (chip_x - 5, ground_y)])
    d.pin(board_x, ground_y)
    d.pin(chip_x, ground_y)
    d.text(chip_x + 14, ground_y + 6, "GND", size=16, bold=True)

    y = d.note(30, 676, 1120, [
        "plltuner --port /dev/ttyUSB0 --wiring data=~txd,clb=~dtr,dlen=~rts",
    ], size=16, fill=COMMAND_FILL, mono=True, bold=True)
    d.note(30, y + 12, 1120, [
        "~ inverts a line; Port ▸ Wiring… ▸ “TTL levels (all inverted)” does the same.",
        "A 3.3 V adapter’s high clears the LM7001’s 2.2 V; for the SAA1057 check its datasheet, "
        "or set the jumper to 5 V.",
        "Leave VCC open: the receiver has its own supply. At exit TXD idles high: DATA is left "
        "high.",
    ], size=15)
    return d


def loopback_drawing():
    d = Drawing(1180, 690, "The loopback plug for plltuner --check-adapter")
    heading(d, "The loopback plug for plltuner --check-adapter",
            "A DB9 female plug with three links, the standard RS-232 test plug: "
            "it goes on the serial port instead of the receiver.")

    names = {1: "DCD", 2: "RxD", 3: "TxD", 4: "DTR", 5: "GND", 6: "DSR", 7: "RTS", 8: "CTS",
             9: "RI"}
    top, step = 160, 42
    box_x, edge_x = 40, 230

    def row(pin):
        return top + (pin - 1) * step

    # The plug's pins as a column, with the links beside it.
    d.rect(box_x, top - 36, edge_x - box_x, 8 * step + 72, fill="#ffffff")
    for pin, name in names.items():
        used = pin not in (5, 9)
        d.text(box_x + 22, row(pin) + 6, str(pin), size=16, bold=True,
               colour=INK if used else GREY)
        d.text(edge_x - 16, row(pin) + 6, name, size=16, anchor="end",
               colour=INK if used else GREY)
        if not used:
            d.text(edge_x + 14, row(pin) + 6, "free", size=14, colour=GREY)
    for pins, x, colour in (((3, 2), 290, DATA_COLOUR), ((4, 6, 1), 350, CLB_COLOUR),
                            ((7, 8), 290, DLEN_COLOUR)):
        ys = [row(p) for p in pins]
        for p in pins:
            d.wire([(edge_x + 5, row(p)), (x, row(p))], colour)
            d.pin(edge_x, row(p))
        d.wire([(x, min(ys)), (x, max(ys))], colour)
        for p in pins:
            if row(p) not in (min(ys), max(ys)):
                d.dot(x, row(p), colour)
    d.lines(390, row(2) + 27, ["TxD → RxD: a break arrives as NUL", "bytes, a written byte "
                               "comes back"], colour=DATA_COLOUR, step=20)
    d.text(390, row(5) + 6, "DTR → DSR and DCD", colour=CLB_COLOUR)
    d.text(390, row(7) + 27, "RTS → CTS", colour=DLEN_COLOUR)

    # The plug seen from its solder side: pin 1 top left.
    cx, pitch = 880, 56
    top_y, bottom_y = 310, 366
    left_top, right_top = cx - 2.5 * pitch - 22, cx + 2.5 * pitch + 22
    left_bottom, right_bottom = cx - 2 * pitch - 12, cx + 2 * pitch + 12
    y0, y1 = top_y - 62, bottom_y + 42
    d.rounded_polygon([(left_top, y0), (right_top, y0), (right_bottom, y1), (left_bottom, y1)],
                      14, fill="#f4f4f4")

    def place(pin):
        if pin <= 5:
            return cx + (pin - 3) * pitch, top_y
        return cx + (pin - 7.5) * pitch, bottom_y

    def link(a, b, colour, bend):
        (xa, ya), (xb, yb) = place(a), place(b)
        mx, my = (xa + xb) / 2, (ya + yb) / 2 + bend
        d.path("M %s %s Q %s %s %s %s" % (number(xa), number(ya), number(mx), number(my),
                                          number(xb), number(yb)), colour, 6)

    # Links first, the pins over them.
    link(2, 3, DATA_COLOUR, -40)
    link(1, 4, CLB_COLOUR, -84)
    link(1, 6, CLB_COLOUR, 0)
    link(7, 8, DLEN_COLOUR, 40)
    for pin in names:
        x, y = place(pin)
        d.add("circle", cx=x, cy=y, r=17, fill="#ffffff", stroke=INK, stroke_width=2)
        d.text(x, y + 6, str(pin), size=16, anchor="middle", bold=True)
    d.text(cx, 200, "the same plug, seen from its solder side", anchor="middle", colour=GREY)
    d.lines(cx, 454, ["pin 1 top left; seen from the front, left and right swap.",
                      "The numbers are moulded beside the pins."], size=14, step=22,
            anchor="middle", colour=GREY)

    y = d.note(30, 556, 1120, [
        "plltuner --check-adapter --port /dev/ttyUSB0",
    ], size=16, fill=COMMAND_FILL, mono=True, bold=True)
    d.note(30, y + 12, 1120, [
        "With the plug, each output the wiring uses is verified or dead; without it, unchecked.",
        "On a TTL adapter make the same links on its pins: TXD–RXD, RTS–CTS, DTR–DSR and DCD.",
    ], size=15)
    return d


def carrier_drawing():
    d = Drawing(1180, 720, "The receiver's carrier line to the serial port's DCD input, for the "
                           "scan and rigctl's get_dcd")
    heading(d, "The receiver's carrier line to DCD",
            "A squelch, stereo or TUNED output tells the scan where a station is. "
            "DCD is an input the bus leaves free.")

    def panel(top, title, port_lines, shifter, levels, command):
        port_x, receiver_x = 265, 880
        y = top + 80
        ground_y = top + 170
        d.text(30, top + 20, title, size=17, bold=True)
        d.rect(30, top + 40, port_x - 30, 170, fill="#ffffff")
        d.lines(50, top + 66, port_lines, size=14, step=18, colour=GREY)
        d.text(port_x - 14, y + 6, "DCD", size=16, anchor="end", bold=True)
        d.text(port_x - 14, ground_y + 6, "GND", size=16, anchor="end", bold=True)
        d.rect(receiver_x, top + 40, 270, 170, fill="#ffffff")
        d.text(receiver_x + 135, top + 66, "receiver", size=16, anchor="middle", bold=True)
        d.lines(receiver_x + 20, y + 6, ["squelch / TUNED", "output, 0 or 5 V"], size=15,
                step=20)
        d.text(receiver_x + 20, ground_y + 6, "GND", size=16, bold=True)
        d.pin(port_x, y)
        d.pin(receiver_x, y)
        if shifter:
            r_x = 520
            d.wire([(receiver_x - 5, y), (r_x + 70, y)], CARRIER_COLOUR)
            d.resistor(r_x, y, 70, colour=CARRIER_COLOUR)
            d.text(r_x + 35, y - 20, "R 2.2 kΩ", size=14, anchor="middle")
            d.wire([(r_x, y), (port_x + 5, y)], CARRIER_COLOUR)
        else:
            d.wire([(receiver_x - 5, y), (port_x + 5, y)], CARRIER_COLOUR)
        d.text((port_x + receiver_x) / 2, y + 30, levels, size=14, anchor="middle",
               colour=GREY)
        d.wire([(port_x + 5, ground_y), (receiver_x - 5, ground_y)])
        d.pin(port_x, ground_y)
        d.pin(receiver_x, ground_y)
        d.note(30, top + 222, 1120, [command], size=16, fill=COMMAND_FILL, mono=True, bold=True)

    panel(100, "An RS-232 port (DB9: DCD pin 1, GND pin 5)",
          ["its receivers switch", "at about +1.5 V"], True,
          "5 V asserts DCD, 0 V leaves it off; R limits the current",
          "plltuner --port /dev/ttyS0 --carrier dcd")
    panel(390, "A TTL-level USB adapter (the DCD pin of an FT232R board)",
          ["logic levels,", "inverted: low asserts"], False,
          "5 V (or 3.3 V) is DCD not asserted, 0 V asserted",
          "plltuner --port /dev/ttyUSB0 --wiring data=~txd,clb=~dtr,dlen=~rts --carrier ~dcd")
    d.note(30, 650, 1120, [
        "An output that is low on a station turns each case over (~dcd becomes dcd); CTS, DSR "
        "or RI do as DCD does. A 3.3 V adapter: 10 kΩ in line, 22 kΩ to GND."], size=15)
    return d


BUILDERS = {
    "wiring-rs232": rs232_drawing,
    "wiring-ttl": ttl_drawing,
    "wiring-loopback": loopback_drawing,
    "wiring-carrier": carrier_drawing,
}


# PNG files: the size from the header, the stamp in a tEXt chunk.

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


def png_chunks(data):
    if not data.startswith(PNG_SIGNATURE):
        raise ValueError("not a PNG file")
    at = len(PNG_SIGNATURE)
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        yield kind, data[at + 8:at + 8 + length], at, at + 12 + length
        at += 12 + length


def png_size(data):
    for kind, body, _, _ in png_chunks(data):
        if kind == b"IHDR":
            return struct.unpack(">II", body[:8])
    raise ValueError("PNG file without a header")


def png_stamp(data):
    for kind, body, _, _ in png_chunks(data):
        if kind == b"tEXt" and body.startswith(STAMP_KEY + b"\0"):
            return body[len(STAMP_KEY) + 1:].decode("latin-1")
    return None


def stamped(data, stamp):
    """The PNG with its stamp (any old one replaced) right after the header."""
    body = STAMP_KEY + b"\0" + stamp.encode("latin-1")
    chunk = struct.pack(">I", len(body)) + b"tEXt" + body
    chunk += struct.pack(">I", zlib.crc32(b"tEXt" + body) & 0xFFFFFFFF)
    out = bytearray(PNG_SIGNATURE)
    for kind, _, start, end in png_chunks(data):
        if kind == b"tEXt" and data[start + 8:start + 8 + len(STAMP_KEY) + 1] == STAMP_KEY + b"\0":
            continue
        out += data[start:end]
        if kind == b"IHDR":
            out += chunk
    return bytes(out)


def stamp_for(name, svg_bytes):
    return "%s.svg sha256=%s" % (name, hashlib.sha256(svg_bytes).hexdigest())


def read(path):
    with open(path, "rb") as f:
        return f.read()


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def render_png(svg_path, png_path):
    try:
        subprocess.run(["rsvg-convert", "--format=png", "--output", png_path, svg_path],
                       check=True)
    except FileNotFoundError:
        sys.exit("wiring.py: rsvg-convert is missing (Debian: apt-get install librsvg2-bin)")


def metainfo_sizes(text):
    """(file under docs/, width, height) of each screenshot image in the metainfo."""
    image = re.compile(r'<image\b([^>]*)>\s*([^<]*?)\s*</image>')
    for attributes, url in image.findall(text):
        width = re.search(r'\bwidth="(\d+)"', attributes)
        height = re.search(r'\bheight="(\d+)"', attributes)
        name = re.search(r'/docs/([^/]+\.png)$', url)
        if name:
            yield (name.group(1), int(width.group(1)) if width else None,
                   int(height.group(1)) if height else None)


def check(root):
    docs = os.path.join(root, "docs")
    faults = []
    for name, build in BUILDERS.items():
        svg_path = os.path.join(docs, name + ".svg")
        expected = build().svg().encode("utf-8")
        if not os.path.exists(svg_path):
            faults.append("docs/%s.svg: missing; run python3 docs/wiring.py" % name)
            continue
        if read(svg_path) != expected:
            faults.append("docs/%s.svg: not what docs/wiring.py writes; run python3 "
                          "docs/wiring.py" % name)
        png_path = os.path.join(docs, name + ".png")
        if not os.path.exists(png_path):
            faults.append("docs/%s.png: missing; run make drawings" % name)
            continue
        try:
            stamp = png_stamp(read(png_path))
        except (ValueError, struct.error) as error:
            faults.append("docs/%s.png: %s" % (name, error))
            continue
        if stamp != stamp_for(name, expected):
            faults.append("docs/%s.png: rendered from %s, not from the drawing the script "
                          "writes; run make drawings" % (name, stamp or "no stamped SVG"))

    metainfo_path = os.path.join(root, METAINFO)
    listed = set()
    for png, width, height in metainfo_sizes(read(metainfo_path).decode("utf-8")):
        listed.add(png)
        path = os.path.join(docs, png)
        if not os.path.exists(path):
            faults.append("%s: names docs/%s, which does not exist" % (METAINFO, png))
            continue
        actual = png_size(read(path))
        if (width, height) != actual:
            faults.append("%s: gives docs/%s as %sx%s, the file is %dx%d"
                          % (METAINFO, png, width, height, actual[0], actual[1]))
    for name in BUILDERS:
        if name + ".png" not in listed:
            faults.append("%s: no screenshot shows docs/%s.png" % (METAINFO, name))

    for fault in faults:
        print(fault)
    if faults:
        print("wiring.py: %d fault(s)" % len(faults))
        return 1
    print("wiring.py: the %d drawings, their PNGs and the metainfo's sizes agree"
          % len(BUILDERS))
    return 0


def main():
    parser = argparse.ArgumentParser(description="Writes or checks the wiring drawings.")
    parser.add_argument("--png", action="store_true",
                        help="also render the PNGs (needs rsvg-convert)")
    parser.add_argument("--check", action="store_true",
                        help="write nothing; fail when a file is out of date")
    parser.add_argument("--root", default=os.path.dirname(os.path.dirname(os.path.abspath(
        __file__))), help="the source tree (default: the one holding this script)")
    args = parser.parse_args()

    if args.check:
        return check(args.root)
    for name, build in BUILDERS.items():
        svg_path = os.path.join(args.root, "docs", name + ".svg")
        svg = build().svg().encode("utf-8")
        if not os.path.exists(svg_path) or read(svg_path) != svg:
            write(svg_path, svg)
            print("wrote docs/%s.svg" % name)
        if args.png:
            png_path = os.path.join(args.root, "docs", name + ".png")
            render_png(svg_path, png_path)
            write(png_path, stamped(read(png_path), stamp_for(name, svg)))
            print("rendered docs/%s.png" % name)
    return 0


if __name__ == "__main__":
    sys.exit(main())
