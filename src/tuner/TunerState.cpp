#include "tuner/TunerState.h"

TTunerState TunerState;
