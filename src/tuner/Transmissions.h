#pragma once
// The bit-level frames that carry the SAA1057 and LM7001 words. They read
// TunerState directly and speak only through OUTPORT and DELAY.
//
// Every frame is clocked out of TunerState.BitBuffer: a value is first split
// into a run of entries, then the entries are sent one by one.

#include <QString>
#include <cstdint>
#include <functional>

// SAA1057 word B then word A (unless the LM7001 is selected), then always
// the LM7001 frame.
void SendTuning();

// The LM7001 frame alone: VcoKHz's low ten bits and the option bits.
void SendLmFrame();

// The "Go" button's transmission: the words of the current state at a fixed
// 1 ms clock, for the chip the chip flags name (FrameParams decide when both
// are set). Sends nothing while no flag is set or FrameParams hold neither
// chip's row, as before the refresh has run.
void SendGo();

// "Send_BIN": the SAA1057 word frame of entries 1 to 16 as they stand.
// afterBit gets the number of the next entry (2 to 17) after each bit.
void SendBinFrame(int waitMs, const std::function<void(int nextEntry)> &afterBit = {});

// --- building blocks shared by the senders ---

// Clock waits from the ClockRate flags: the SAA1057 words default to 1 ms,
// the LM7001 frame to 20 ms; C1, c2, c3 give 1, 5, 20 (the last set wins).
int SaaClockWaitMs();
int LmClockWaitMs();

// Splits v into BitBuffer entries top down to stop + 1 (entry stop is not
// written): entry top gets bit 0, the next lower entry bit 1, and so on.
// Bits beyond the run are dropped; a negative v gives its magnitude's bits.
// onHalving, if set, sees each halving: the exact half v / 2, then the
// truncated half that the split goes on with.
void SplitToBitBuffer(
    std::int32_t v, int top, int stop,
    const std::function<void(double half, std::int32_t truncated)> &onHalving = {});

// The SAA1057 word frame over the entries first to last (either direction):
// all low, DLEN up, the leading zero bit, one CLB pulse per entry, DLEN
// down, the load pulse, all low. Each step writes 764, then 763, then waits.
void SendWordFrame(int first, int last, int waitMs,
                   const std::function<void(int nextEntry)> &afterBit = {});

// The LM7001 frame shape over entries 24 down to 1, then CLB and DLEN low.
// No leading bit, no pulse after DLEN falls; DATA is left at entry 1.
void SendLmBits(int waitMs);

// "show_binary": entries 1 to 24, "-1" for a 1 and "0" for a 0, joined.
QString BitBufferText();
