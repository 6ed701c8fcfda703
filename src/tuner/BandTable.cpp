// SPDX-License-Identifier: GPL-3.0-or-later

#include "tuner/BandTable.h"

BandChoice BandFor(double receiverKHz) {
    BandChoice choice;
    for (const BandRow &row : BandTable) {
        if (!(receiverKHz > row.aboveKHz)) {
            break;
        }
        choice.caption = row.caption;
        // A row with 0 keeps the earlier step: 7200 kHz gets the 41 m caption and the 5 of row
        // 2299.
        if (row.stepKHz != 0) {
            choice.stepKHz = row.stepKHz;
        }
    }
    return choice;
}
