#pragma once
// The bit-level frames that carry the SAA1057 and LM7001 words. They read
// TunerState directly and speak only through OUTPORT and DELAY.

// SAA1057 word B then word A (unless the LM7001 is selected), then always
// the LM7001 frame.
void SendTuning();

// The LM7001 frame alone: VcoKHz's low ten bits and the option bits.
void SendLmFrame();
