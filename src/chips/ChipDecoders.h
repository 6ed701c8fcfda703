// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// What an SAA1057 and an LM7001 on the bus would make of a recorded sequence
// of line levels, from their datasheets' bus descriptions, and what in the
// sequence breaks their protocol. For the tests and the bus monitor.

#include "bus/LineLevels.h"
#include "bus/Port.h"
#include "chips/Lm7001.h"
#include "chips/Saa1057.h"
#include "chips/SynthChip.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

// Level samples from recorded bus operations: the start levels first, then
// one sample for every write that changed a line (writes to 764 change CLB
// and DLEN at the same instant; waits and other ports add nothing).
std::vector<LineSample> LineSamplesFromEvents(const std::vector<BusEvent> &events,
                                              LineSample start = {});

// One span with DLEN (the LM7001's CE) high: a transfer on the bus, before
// any chip has had its say. Both chips see every span.
struct BusTransfer {
    std::int64_t startNs = 0; // DLEN rose, or the trace began
    std::int64_t endNs = 0;   // DLEN fell, or the trace ended
    int clockCount = 0;       // CLB rising edges while DLEN was high
    bool begun = true;        // DLEN rose within the trace
    bool ended = true;        // DLEN fell within the trace

    // The chip whose frame the clock count fits: 17 (the leading 0 and 16
    // bits) the SAA1057's, 24 the LM7001's. None for another count, or for
    // a span the trace holds only part of.
    std::optional<SynthChip> fits() const;
};

// The spans in the order they began, counted from 0; a trace that begins
// with DLEN high begins with the span it is in.
std::vector<BusTransfer> BusTransfers(const std::vector<LineSample> &samples);

// Something in the sequence that the chip's protocol does not allow.
struct ProtocolViolation {
    std::int64_t tNs = 0;
    QString text;
    // The span it concerns, as BusTransfers counts them; -1 for none. A
    // word left unloaded, or a transfer begun before the chip had loaded
    // the last word, concerns the span that brought that word.
    int transfer = -1;
};

// ---------------------------------------------------------------- SAA1057

struct Saa1057Word {
    enum Kind { WordA, WordB };

    std::int64_t tNs = 0; // when the load pulse rose
    int transfer = -1;    // the span it came in, as BusTransfers counts them
    Kind kind = WordA;
    std::uint16_t value = 0; // the 16 bits after the leading zero, first sent = bit 15

    // Word A: the divider N (15 bits).
    int divider() const { return int(value & Saa1057::DividerMask); }
    // VCO = N x step, where word B's FM and REFH choose the step; -1 when no
    // word B was loaded before this word A.
    double vcoKHz = -1;

    // Word B bits.
    bool fm() const { return Saa1057::isSet(value, Saa1057::FM); }
    bool refh() const { return Saa1057::isSet(value, Saa1057::REFH); }
    int cp() const { return int(Saa1057::chargePump(value)); } // CP3..CP0
    bool sb2() const { return Saa1057::isSet(value, Saa1057::SB2); }
    bool sla() const { return Saa1057::isSet(value, Saa1057::SLA); }
    int pdm() const { return int(Saa1057::phaseDetector(value)); } // PDM1, PDM0
    bool brm() const { return Saa1057::isSet(value, Saa1057::BRM); }
    int test() const { return int(Saa1057::testOutput(value)); } // T3..T0
    QString describe() const;
};

struct Saa1057Decode {
    std::vector<Saa1057Word> words; // in the order they were loaded
    std::vector<ProtocolViolation> violations;
    QStringList describe() const; // one line per word, then per violation
};

// Every DLEN-high span is a transfer; DATA is taken on each CLB rising edge
// while DLEN is high. A transfer of the leading zero and 16 bits is loaded
// by the first CLB rise with DLEN low before DLEN rises again.
Saa1057Decode DecodeSaa1057(const std::vector<LineSample> &samples);

// ---------------------------------------------------------------- LM7001

struct Lm7001Word {
    std::int64_t tNs = 0; // when CE fell
    int transfer = -1;    // the span it ended, as BusTransfers counts them
    int clockCount = 0;   // CL rising edges while CE was high
    // The shift register when CE fell: word bit k (D0 = bit 0 ... S = bit 23)
    // is the k-th of the last 24 bits sent. Bits of earlier transfers stay
    // where fewer than 24 arrived; the register starts at zero.
    std::uint32_t bits = 0;

    bool bit(Lm7001::Bit k) const { return Lm7001::isSet(bits, k); }
    int d() const { return Lm7001::dividerBits(bits); } // D0..D13
    bool t0() const { return bit(Lm7001::T0); }
    bool t1() const { return bit(Lm7001::T1); }
    bool b0() const { return bit(Lm7001::B0); }
    bool b1() const { return bit(Lm7001::B1); }
    bool b2() const { return bit(Lm7001::B2); }
    bool tb() const { return bit(Lm7001::TB); }
    bool r0() const { return bit(Lm7001::R0); }
    bool r1() const { return bit(Lm7001::R1); }
    bool r2() const { return bit(Lm7001::R2); }
    bool s() const { return bit(Lm7001::S); } // 1 FM input, 0 AM input

    int referenceKHz() const { return Lm7001::referenceKHz(bits); }
    // FM uses D0..D13, AM only D4..D13.
    int divider() const { return Lm7001::divider(bits); }
    std::int64_t vcoKHz() const { return Lm7001::vcoKHz(bits); }
    QString describe() const;
};

struct Lm7001Decode {
    std::vector<Lm7001Word> words; // one per CE fall, in order
    std::vector<ProtocolViolation> violations;
    QStringList describe() const;
};

// Every CE-high span is a transfer; DATA is taken on each CL rising edge
// and the register is latched when CE falls.
Lm7001Decode DecodeLm7001(const std::vector<LineSample> &samples);
