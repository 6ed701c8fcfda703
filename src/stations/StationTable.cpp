#include "stations/StationTable.h"

TStationTable StationTable;
