// SPDX-License-Identifier: GPL-3.0-or-later

#include "stations/StationTable.h"

TStationTable StationTable;

int TStationTable::lastUsed() const {
    // Counting down passes over gaps: with only records 1 and 5 filled it returns 5.
    for (int n = StationCount; n >= 1; --n) {
        if (!(*this)[n].empty()) {
            return n;
        }
    }
    return 0;
}
