/*
 * Both senders return at once without issuing any bus operation.
 */
#include "synth/Frames.h"

#include "synth/Port.h"
#include "tuner/TunerState.h"

void SendTuning() {}
void SendLmFrame() {}
