// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The three bus lines' levels, and the one place where the port writes
// become levels: the simulated bus, the serial driver, the decoders, the
// monitor and the trace all read a write through LineLevels::apply.

#include "bus/Port.h"

#include <cstdint>

struct LineLevels {
    bool data = false; // TxD break, port 763 bit 6
    bool clb = false;  // DTR, port 764 bit 0 (LM7001: CL)
    bool dlen = false; // RTS, port 764 bit 1 (LM7001: CE)

    bool operator==(const LineLevels &) const = default;
    // Applies one write; false when no line changed (waits, other ports,
    // the same levels). A write to 764 sets CLB and DLEN at one instant.
    bool apply(const BusEvent &event);
};

// The levels after one change, and when it came.
struct LineSample : LineLevels {
    std::int64_t tNs = 0;

    LineSample() = default;
    LineSample(std::int64_t t, bool data, bool clb, bool dlen)
        : LineLevels{data, clb, dlen}, tNs(t) {}
    LineSample(const LineLevels &levels, std::int64_t t) : LineLevels(levels), tNs(t) {}

    bool operator==(const LineSample &) const = default;
};
