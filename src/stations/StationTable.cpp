// SPDX-License-Identifier: GPL-3.0-or-later

#include "stations/StationTable.h"

TStationTable StationTable;
