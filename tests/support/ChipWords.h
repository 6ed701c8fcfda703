// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// What the chips would have latched from recorded bus operations, in the
// compact form the handler tests compare against, and the text of the
// error a handler raises.

#include "bus/Port.h"
#include "chips/ChipDecoders.h"
#include "chips/Saa1057.h"
#include "core/Checked.h"
#include "tuner/Tuning.h" // DesignWordB, which the tests compare with

#include <QList>
#include <QString>
#include <functional>
#include <vector>

struct ChipWords {
    QList<int> saaA;        // SAA1057 words A: the 16 bits after the leading zero
    QList<int> saaB;        // SAA1057 words B
    QList<int> lmVco;       // LM7001 words of 24 clocks: the ten VcoKHz bits at D4..D13
    QList<int> lmControl;   // the same words' option bits T0..S (word bits 14 to 23)
    int lmClocks24 = 0;     // LM7001 transfers of exactly 24 clocks
    int otherTransfers = 0; // DLEN/CE spans of any other clock count (an SAA1057 word: 17)
};

inline ChipWords decode(const std::vector<BusEvent> &events) {
    const std::vector<LineSample> samples = LineSamplesFromEvents(events);
    ChipWords words;
    for (const Saa1057Word &w : DecodeSaa1057(samples).words) {
        (w.kind == Saa1057Word::WordA ? words.saaA : words.saaB) << int(w.value);
    }
    for (const Lm7001Word &w : DecodeLm7001(samples).words) {
        // An SAA1057 transfer (17 clocks) also ends with DLEN, the LM7001's CE.
        if (w.clockCount == 24) {
            ++words.lmClocks24;
            words.lmVco << int((w.bits >> 4) & 0x3FF);
            words.lmControl << int(w.bits >> 14);
        } else {
            ++words.otherTransfers;
        }
    }
    return words;
}

// The text of the HandlerError the handler raised; empty when it raised none.
inline QString errorOf(const std::function<void()> &handler) {
    try {
        handler();
    } catch (const HandlerError &e) {
        return e.text();
    }
    return {};
}
