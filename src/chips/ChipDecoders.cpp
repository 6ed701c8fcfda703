// SPDX-License-Identifier: GPL-3.0-or-later

#include "chips/ChipDecoders.h"

#include <limits>

namespace {

// Binary with leading zeros, so bits(5, 4) is "0101". A value wider than width is not cut.
QString bits(int value, int width) {
    return QString::number(value, 2).rightJustified(width, QLatin1Char('0'));
}

QString flag(bool b) {
    return b ? QStringLiteral("1") : QStringLiteral("0");
}

// "16 us", "1.5 us", "1.3 ms"
QString duration(std::int64_t ns) {
    // Below one millisecond the figure is in microseconds, with four significant digits: 1500 ns
    // gives 1.5 and 1234567 ns gives "1.235 ms".
    if (ns < 1000000) {
        return QString::number(double(ns) / 1e3, 'g', 4) + QStringLiteral(" \u00b5s");
    }
    return QString::number(double(ns) / 1e6, 'g', 4) + QStringLiteral(" ms");
}

// Marks an edge not seen yet. Test for it, or know from other state that the edge has happened,
// before subtracting: a difference with the smallest 64-bit value can overflow.
constexpr std::int64_t NoTime = std::numeric_limits<std::int64_t>::min();

// When several lines change in one sample, the decoders take the edges in
// this order: DLEN rising, CLB falling, DATA, CLB rising, DLEN falling. So
// a frame that raises DLEN and drops CLB in one write starts cleanly, and
// one that drops both ends cleanly. A CLB rise together with a DLEN change
// has no defined order on the chip and is reported.
template <typename Handler>
void walkEdges(const std::vector<LineSample> &samples, std::vector<ProtocolViolation> &violations,
               const QString &chip, Handler &&h) {
    // Edges come from neighbouring samples, so the first sample produces none and a trace of one
    // sample calls no handler. Callers therefore set up their state from the first sample
    // themselves. Handlers get the new sample c, whose levels already include each change made in
    // that instant.
    for (std::size_t i = 1; i < samples.size(); ++i) {
        const LineSample &p = samples[i - 1];
        const LineSample &c = samples[i];
        if (!p.dlen && c.dlen) {
            h.dlenRise(c);
        }
        if (p.clb && !c.clb) {
            h.clbFall(c);
        }
        if (p.data != c.data) {
            h.dataChange(c);
        }
        if (!p.clb && c.clb) {
            // Pushed before clbRise runs, so this entry precedes whatever the handler reports for
            // the same edge. The handler must have a transfer member that dlenRise keeps up to
            // date.
            if (p.dlen != c.dlen) {
                // The span that DLEN's edge begins or ends: the rise has
                // counted it already, the fall comes after.
                violations.push_back(
                    {c.tNs,
                     QStringLiteral("%1: CLB rose at the same instant as DLEN %2; the "
                                    "chip may take the edges in either order")
                         .arg(chip, c.dlen ? QStringLiteral("rose") : QStringLiteral("fell")),
                     h.transfer});
            }
            h.clbRise(c);
        }
        if (p.dlen && !c.dlen) {
            h.dlenFall(c);
        }
    }
}

// Follows the SAA1057 through two steps: bits are collected while DLEN is high, and a valid
// transfer then waits as pending until a CLB rise with DLEN low loads it. That extra pulse is what
// adds a word to the output; a DLEN rise before it drops the pending word with a violation.
struct SaaState {
    explicit SaaState(Saa1057Decode &o) : out(o) {}

    Saa1057Decode &out;
    int transfer = -1; // the span being walked, as BusTransfers counts them
    // False for a span already open when the trace begins, which is why its clocks are ignored
    // although transfer counts it.
    bool inTransfer = false;
    // Holds the leading zero as well, so an index here is the bit number used in the messages.
    std::vector<bool> received;
    bool dataAtRise = false;
    // Tells the first clock of a span from later ones. It also guards clbRiseNs and
    // received.size() - 1, which refer to this span once a clock has arrived.
    bool clbRoseInTransfer = false;
    // Set by dlenFall for a complete transfer and cleared by load or dropPending; pendingValue and
    // pendingTransfer mean something just while it is true.
    bool pending = false;
    std::uint16_t pendingValue = 0;
    int pendingTransfer = -1;
    bool haveWordB = false;
    // Valid once haveWordB is set. Word A's VCO frequency and the recovery time after it depend on
    // the settings kept here.
    Saa1057Word lastWordB;

    // Edge times for the timing minimums.
    std::int64_t dlenRiseNs = NoTime;
    std::int64_t dlenFallNs = NoTime;
    std::int64_t clbRiseNs = NoTime; // last rise that was a clock or a load pulse
    std::int64_t clbFallNs = NoTime;
    std::int64_t dataChangeNs = NoTime;
    // True from the CLB rise that loads a word to the next CLB fall, so that this pulse's width is
    // checked too.
    bool inLoadPulse = false;
    Saa1057Word::Kind loadedKind = Saa1057Word::WordA;
    int loadedTransfer = -1;
    std::int64_t recoveryFromNs = NoTime; // end of the last load pulse

    // A violation in the span being walked, or in the span named.
    void violation(std::int64_t t, const QString &text) { violationIn(transfer, t, text); }
    void violationIn(int span, std::int64_t t, const QString &text) {
        out.violations.push_back({t, text, span});
    }

    // A breach of a timing minimum: what happened, then what the chip needs.
    void tooShort(std::int64_t t, const QString &what, std::int64_t needed) {
        // Does no comparison itself, unlike the function of the same name in LmState: the caller
        // has already found the time too short.
        tooShortIn(transfer, t, what, needed, {});
    }
    void tooShortIn(int span, std::int64_t t, const QString &what, std::int64_t needed,
                    const QString &note) {
        violationIn(span, t,
                    QStringLiteral("%1; the chip needs %2%3").arg(what, duration(needed), note));
    }

    // Called at the next DLEN rise and at the end of the trace, the two points at which the load
    // pulse can no longer come. It reports against the span that sent the word, not the one now
    // starting.
    void dropPending(std::int64_t t) {
        if (pending) {
            violationIn(pendingTransfer, t,
                        QStringLiteral("SAA1057 word 0x%1 was not loaded: no CLB pulse with DLEN "
                                       "low followed the transfer")
                            .arg(pendingValue, 4, 16, QLatin1Char('0')));
            pending = false;
        }
    }

    void dlenRise(const LineSample &s) {
        dropPending(s.tNs);
        // Set when a load pulse ends and cleared below, so the wait is checked once, at the first
        // DLEN rise after the load. The breach is booked on the span whose word was loaded, hence
        // loadedTransfer.
        if (recoveryFromNs != NoTime) {
            // The chip is still moving the last word into its latch.
            std::int64_t needed = Saa1057::AfterWordBNs;
            QString why;
            if (loadedKind == Saa1057Word::WordA) {
                // SB2 0 forces SLA to 0; before any word B the stricter figure.
                const bool sla = !haveWordB || Saa1057::synchronousLoading(lastWordB.value);
                // The wait after word A depends on the loading mode set by the last word B, while
                // word B has one fixed figure.
                needed = sla ? Saa1057::AfterWordASla1Ns : Saa1057::AfterWordASla0Ns;
                why = sla ? QStringLiteral(" (SLA 1)") : QStringLiteral(" (SLA 0)");
            }
            const std::int64_t gap = s.tNs - recoveryFromNs;
            if (gap < needed) {
                tooShortIn(loadedTransfer, s.tNs,
                           QStringLiteral("SAA1057: DLEN rose %1 after the load pulse of word %2")
                               .arg(duration(gap), loadedKind == Saa1057Word::WordA
                                                       ? QStringLiteral("A")
                                                       : QStringLiteral("B")),
                           needed, why);
            }
            recoveryFromNs = NoTime;
        }
        // Must come after the checks above, which concern earlier spans, and before the DATA
        // check, which belongs to the new one. One step per DLEN rise keeps the numbers equal to
        // the positions in the list from BusTransfers.
        ++transfer;
        if (s.data) {
            violation(s.tNs, QStringLiteral("SAA1057: DATA was high when DLEN rose; it must be "
                                            "low before a transfer"));
        }
        inTransfer = true;
        received.clear();
        clbRoseInTransfer = false;
        dlenRiseNs = s.tNs;
    }
    void clbFall(const LineSample &s) {
        if (inTransfer && clbRoseInTransfer && s.data != dataAtRise) {
            violation(s.tNs, QStringLiteral("SAA1057 bit %1: DATA changed while CLB was high (%2 "
                                            "at the rising edge, %3 at the falling edge)")
                                 .arg(received.size() - 1) // bit 0 is the leading zero
                                 .arg(flag(dataAtRise), flag(s.data)));
        }
        // Clock pulses within a transfer and load pulses have the same minimum width. Other CLB
        // pulses with DLEN low are not measured, as clbRise does not record them.
        if ((inTransfer && clbRoseInTransfer) || inLoadPulse) {
            const std::int64_t high = s.tNs - clbRiseNs;
            if (high < Saa1057::ClockHighLowNs) {
                const QString where = inLoadPulse
                                          ? QStringLiteral("load pulse")
                                          : QStringLiteral("bit %1").arg(received.size() - 1);
                tooShort(s.tNs,
                         QStringLiteral("SAA1057 %1: CLB high for %2").arg(where, duration(high)),
                         Saa1057::ClockHighLowNs);
            }
        }
        if (inLoadPulse) {
            inLoadPulse = false;
            // The recovery time runs from the end of the load pulse, not from its rise.
            recoveryFromNs = s.tNs;
        }
        clbFallNs = s.tNs;
    }
    void dataChange(const LineSample &s) { dataChangeNs = s.tNs; }
    // A rise is a data clock while a transfer is open and a load pulse while a word is pending.
    // Otherwise it is ignored, so further pulses after a load do not load the word again.
    void clbRise(const LineSample &s) {
        if (inTransfer) {
            // received.size() is the number of the bit this rise takes;
            // bit 0 is the leading zero.
            if (!clbRoseInTransfer) {
                // The first clock has no preceding low phase within the span, so it is measured
                // from the DLEN rise; later ones are measured from the last CLB fall.
                const std::int64_t gap = s.tNs - dlenRiseNs;
                if (gap < Saa1057::ClockHighLowNs) {
                    tooShort(s.tNs,
                             QStringLiteral("SAA1057: the first CLB rise came %1 after DLEN rose")
                                 .arg(duration(gap)),
                             Saa1057::ClockHighLowNs);
                }
            } else if (s.tNs - clbFallNs < Saa1057::ClockHighLowNs) {
                tooShort(s.tNs,
                         QStringLiteral("SAA1057 bit %1: CLB low for %2")
                             .arg(received.size())
                             .arg(duration(s.tNs - clbFallNs)),
                         Saa1057::ClockHighLowNs);
            }
            // walkEdges reports DATA before a CLB rise, so a change in the same sample counts as a
            // set-up time of zero.
            if (dataChangeNs != NoTime && s.tNs - dataChangeNs < Saa1057::SetUpNs) {
                tooShort(s.tNs,
                         QStringLiteral("SAA1057 bit %1: DATA set up %2 before CLB rose")
                             .arg(received.size())
                             .arg(duration(s.tNs - dataChangeNs)),
                         Saa1057::SetUpNs);
            }
            // The bit is taken at the rising edge. The level is also kept in dataAtRise for
            // clbFall to compare with.
            received.push_back(s.data);
            dataAtRise = s.data;
            clbRoseInTransfer = true;
            clbRiseNs = s.tNs;
        } else if (pending) {
            // dlenFallNs is certain to be set here, because dlenFall is what makes a word pending.
            if (s.tNs - dlenFallNs < Saa1057::LoadAfterDlenNs) {
                tooShort(s.tNs,
                         QStringLiteral("SAA1057: the load pulse came %1 after DLEN fell")
                             .arg(duration(s.tNs - dlenFallNs)),
                         Saa1057::LoadAfterDlenNs);
            }
            load(s.tNs);
            inLoadPulse = true;
            clbRiseNs = s.tNs;
        }
    }
    void dlenFall(const LineSample &s) {
        dlenFallNs = s.tNs;
        if (!inTransfer) {
            return; // a span that began before the trace: the chip missed its start
        }
        // The transfer closes before its length is checked, so CLB rises after a refused one are
        // not taken as more bits.
        inTransfer = false;
        const int n = int(received.size());
        // A wrong count leaves nothing pending, so a later CLB pulse loads nothing and no second
        // message about a missing load pulse follows.
        if (n != Saa1057::TransferBits) {
            violation(s.tNs, QStringLiteral("SAA1057 transfer had %1 clock pulses; it takes %2 "
                                            "(the leading 0 and %3 bits): nothing to load")
                                 .arg(n)
                                 .arg(Saa1057::TransferBits)
                                 .arg(Saa1057::WordBits));
            return;
        }
        if (received.front()) {
            violation(s.tNs, QStringLiteral("SAA1057 transfer began with a 1; the chip tests for "
                                            "a leading 0: nothing to load"));
            return;
        }
        std::uint16_t v = 0;
        // Starts at 1 to skip the leading zero, and the first bit after it ends up highest.
        // Received bits 0, 1, 0, 1 would build 1, then 2, then 5.
        for (int k = 1; k < n; ++k) {
            v = std::uint16_t((v << 1) | (received[std::size_t(k)] ? 1 : 0));
        }
        pending = true;
        pendingValue = v;
        pendingTransfer = transfer;
    }

    // Runs on the rising edge of the load pulse, so the word carries that time rather than the end
    // of its transfer.
    void load(std::int64_t t) {
        pending = false;
        Saa1057Word w;
        w.tNs = t;
        w.transfer = pendingTransfer;
        w.value = pendingValue;
        // A single flag bit in the value tells the two word types apart.
        w.kind =
            Saa1057::isSet(pendingValue, Saa1057::WordB) ? Saa1057Word::WordB : Saa1057Word::WordA;
        // Kept for dlenRise, which needs the kind to choose the recovery time and the span to
        // report a breach against.
        loadedKind = w.kind;
        loadedTransfer = pendingTransfer;
        if (w.kind == Saa1057Word::WordB) {
            haveWordB = true;
            lastWordB = w;
        } else {
            // The frequency needs FM and REFH from word B. Without one vcoKHz keeps its initial
            // value, and a later word B does not go back to fill it in.
            if (haveWordB) {
                w.vcoKHz = Saa1057::vcoKHz(w.divider(), lastWordB.fm(), lastWordB.refh());
            }
            // The word is still added to the output; the violation goes alongside it.
            if (w.divider() < Saa1057::MinDivider) {
                violationIn(pendingTransfer, t,
                            QStringLiteral("SAA1057 word A divider %1 is below the chip's "
                                           "minimum of %2")
                                .arg(w.divider())
                                .arg(Saa1057::MinDivider));
            }
        }
        out.words.push_back(w);
    }
};

// Follows the LM7001, which needs no load pulse: bits shift into reg while DLEN (its CE) is high,
// and the DLEN fall latches them whatever their number. A word is therefore output for each DLEN
// fall, even with a wrong clock count.
struct LmState {
    explicit LmState(Lm7001Decode &o) : out(o) {}

    Lm7001Decode &out;
    int transfer = -1; // the span being walked, as BusTransfers counts them
    bool inTransfer = false;
    // Clocks seen in the current span. During a clock pulse the bit just taken is count - 1, and
    // before the next rise the coming bit is count.
    int count = 0;
    std::uint32_t reg = 0;
    bool clb = false;

    // Edge times for the 1.5 us minimums.
    std::int64_t ceRiseNs = NoTime;
    std::int64_t clRiseNs = NoTime;
    std::int64_t clFallNs = NoTime;
    std::int64_t dataChangeNs = NoTime;

    // format holds one place for the measured time.
    void tooShort(std::int64_t t, const QString &format, std::int64_t measured) {
        if (measured < Lm7001::MinimumNs) {
            out.violations.push_back({t,
                                      format.arg(duration(measured)) +
                                          QStringLiteral("; the chip needs ") +
                                          duration(Lm7001::MinimumNs),
                                      transfer});
        }
    }

    void dlenRise(const LineSample &s) {
        ++transfer;
        inTransfer = true;
        // Just the count restarts. reg keeps its contents, so after a short transfer the latched
        // word still holds bits from before it.
        count = 0;
        ceRiseNs = s.tNs;
    }
    void clbFall(const LineSample &s) {
        // Cleared before walkEdges reports a DATA change in the same sample, so DATA moving
        // together with the falling CL edge is not taken for a change while CL is high.
        clb = false;
        if (inTransfer && count > 0) {
            tooShort(s.tNs, QStringLiteral("LM7001 bit %1: CL high for %2").arg(count - 1),
                     s.tNs - clRiseNs);
        }
        clFallNs = s.tNs;
    }
    void dataChange(const LineSample &s) {
        if (inTransfer && clb) {
            out.violations.push_back(
                {s.tNs,
                 QStringLiteral("LM7001 bit %1: DATA changed while CL was high").arg(count - 1),
                 transfer});
        }
        // Hold time runs from the last rise. With no clock in this span there is no bit to hold,
        // and clRiseNs would be unset or left from an earlier span.
        if (inTransfer && count > 0) {
            tooShort(s.tNs,
                     QStringLiteral("LM7001 bit %1: DATA held %2 after CL rose").arg(count - 1),
                     s.tNs - clRiseNs);
        }
        dataChangeNs = s.tNs;
    }
    void clbRise(const LineSample &s) {
        clb = true;
        if (inTransfer) {
            if (count == 0) {
                // Unless CE rose before the trace began.
                if (ceRiseNs != NoTime) {
                    tooShort(s.tNs,
                             QStringLiteral("LM7001: the first CL rise came %1 after CE rose"),
                             s.tNs - ceRiseNs);
                }
            } else {
                tooShort(s.tNs, QStringLiteral("LM7001 bit %1: CL low for %2").arg(count),
                         s.tNs - clFallNs);
            }
            // DATA may not have moved since the trace began, and then there is no edge to measure
            // from.
            if (dataChangeNs != NoTime) {
                tooShort(s.tNs,
                         QStringLiteral("LM7001 bit %1: DATA set up %2 before CL rose").arg(count),
                         s.tNs - dataChangeNs);
            }
            // Shifts toward D0: after 24 clocks the first bit sent sits in D0.
            reg = ((reg >> 1) | (s.data ? 1u << (Lm7001::WordBits - 1) : 0u)) & Lm7001::WordMask;
            // Counted after the checks above, which name the coming bit by the old count.
            ++count;
            clRiseNs = s.tNs;
        }
    }
    void dlenFall(const LineSample &s) {
        inTransfer = false;
        // Without a clock in the span there is no last CL rise to measure from.
        if (count > 0) {
            tooShort(s.tNs, QStringLiteral("LM7001: CE fell %1 after the last CL rise"),
                     s.tNs - clRiseNs);
        }
        Lm7001Word w;
        w.tNs = s.tNs;
        w.transfer = transfer;
        w.clockCount = count;
        w.bits = reg;
        out.words.push_back(w);
        // The word above is kept in spite of a wrong count, and its clockCount lets a reader of
        // the decode tell.
        if (count != Lm7001::WordBits) {
            out.violations.push_back(
                {s.tNs,
                 QStringLiteral("LM7001 received %1 clock pulses; the datasheet defines %2")
                     .arg(count)
                     .arg(Lm7001::WordBits),
                 transfer});
        }
    }
};

// Counts the spans and their clocks with the edge order the chips use.
struct SpanState {
    // Held by reference: the handlers edit the last entry in place, so the caller's list is
    // complete once the walk ends.
    std::vector<BusTransfer> &out;
    int transfer = -1;
    bool open = false;

    void dlenRise(const LineSample &s) {
        ++transfer;
        // A start time, an end time equal to it for now, no clocks yet, begun but not ended.
        out.push_back({s.tNs, s.tNs, 0, true, false});
        open = true;
    }
    // Nothing to do for these two edges, but walkEdges calls them on every handler type.
    void clbFall(const LineSample &) {}
    void dataChange(const LineSample &) {}
    void clbRise(const LineSample &) {
        // Keeps out clocks between spans, among them the SAA1057's load pulse. It also guards
        // back(), as the list can still be empty before the first span.
        if (open) {
            ++out.back().clockCount;
        }
    }
    void dlenFall(const LineSample &s) {
        if (open) {
            out.back().endNs = s.tNs;
            out.back().ended = true;
            open = false;
        }
    }
};

} // namespace

// Identifies the chip by clock count alone. A span cut off by either end of the trace gets no
// answer, since clocks may lie outside the trace.
std::optional<SynthChip> BusTransfer::fits() const {
    if (!begun || !ended) {
        return std::nullopt;
    }
    if (clockCount == Saa1057::TransferBits) {
        return SynthChip::Saa1057;
    }
    if (clockCount == Lm7001::WordBits) {
        return SynthChip::Lm7001;
    }
    return std::nullopt;
}

std::vector<BusTransfer> BusTransfers(const std::vector<LineSample> &samples) {
    std::vector<BusTransfer> out;
    if (samples.empty()) {
        return out;
    }
    SpanState state{out};
    // walkEdges sees no DLEN rise for a span that is already open, so it is entered here as number
    // 0 and marked as not begun. The next DLEN rise then becomes number 1.
    if (samples.front().dlen) {
        out.push_back({samples.front().tNs, samples.front().tNs, 0, false, false});
        state.transfer = 0;
        state.open = true;
    }
    std::vector<ProtocolViolation> ignored; // the chips report those
    walkEdges(samples, ignored, QString(), state);
    // The span runs past the end of the trace: it gets the last sample's time, while ended stays
    // false.
    if (state.open) {
        out.back().endNs = samples.back().tNs;
    }
    return out;
}

// Gives the starting levels as the first sample, then one more for each event whose apply returns
// true. With no events the result is the start sample alone, with its own time.
std::vector<LineSample> LineSamplesFromEvents(const std::vector<BusEvent> &events,
                                              LineSample start) {
    std::vector<LineSample> samples;
    if (!events.empty()) {
        // The starting levels take the first event's time, so the trace does not reach back before
        // it. They stay a separate sample, which lets walkEdges see the first event as an edge.
        start.tNs = events.front().tNs;
    }
    samples.push_back(start);
    LineSample cur = start;
    for (const BusEvent &e : events) {
        if (cur.apply(e)) {
            cur.tNs = e.tNs;
            samples.push_back(cur);
        }
    }
    return samples;
}

QString Saa1057Word::describe() const {
    if (kind == WordA) {
        QString text = QStringLiteral("SAA1057 word A: N = %1").arg(divider());
        // Zero or more is a computed frequency; a negative value means that load had no word B to
        // work with.
        if (vcoKHz >= 0) {
            text += QStringLiteral(", VCO %1 kHz").arg(vcoKHz, 0, 'g', 10);
        } else {
            text += QStringLiteral(" (no word B loaded yet: step unknown)");
        }
        return text;
    }
    return QStringLiteral("SAA1057 word B: FM %1, REFH %2, CP %3, SB2 %4, SLA %5, PDM %6, BRM %7, "
                          "T %8 (0x%9)")
        .arg(flag(fm()), flag(refh()), bits(cp(), 4), flag(sb2()), flag(sla()), bits(pdm(), 2),
             flag(brm()), bits(test(), 4))
        .arg(value, 4, 16, QLatin1Char('0'));
}

QStringList Saa1057Decode::describe() const {
    // All the words come first, then all the violations, so the lines are not in one time order.
    // Lm7001Decode does the same.
    QStringList lines;
    for (const Saa1057Word &w : words) {
        lines << w.describe();
    }
    for (const ProtocolViolation &v : violations) {
        lines << v.text;
    }
    return lines;
}

Saa1057Decode DecodeSaa1057(const std::vector<LineSample> &samples) {
    Saa1057Decode out;
    SaaState state(out);
    // A trace that begins inside a span: the chip has missed its start and
    // takes nothing from it, but the span keeps its number.
    if (!samples.empty() && samples.front().dlen) {
        // Just the number is set. inTransfer stays false, so the clocks and the DLEN fall of this
        // span yield no word, and the next DLEN rise becomes span 1.
        state.transfer = 0;
    }
    walkEdges(samples, out.violations, QStringLiteral("SAA1057"), state);
    // Zero stands in for an empty trace, where there is no last sample; neither check below
    // reports anything in that case.
    const std::int64_t end = samples.empty() ? 0 : samples.back().tNs;
    if (state.inTransfer) {
        state.violation(end, QStringLiteral("SAA1057: the trace ends with DLEN still high"));
    }
    // A transfer finished just before the end of the trace has had no load pulse either, so it is
    // reported here and not silently lost.
    state.dropPending(end);
    return out;
}

QString Lm7001Word::describe() const {
    return QStringLiteral("LM7001 latched %1 clocks: %2 input, N = %3, reference %4 kHz, VCO %5 "
                          "kHz; T0 %6, T1 %7, B0 %8, B1 %9, B2 %10, TB %11, R %12")
        .arg(clockCount)
        .arg(s() ? QStringLiteral("FM") : QStringLiteral("AM"))
        .arg(divider())
        .arg(referenceKHz())
        .arg(vcoKHz())
        .arg(flag(t0()), flag(t1()), flag(b0()), flag(b1()), flag(b2()), flag(tb()),
             flag(r0()) + flag(r1()) + flag(r2()));
}

QStringList Lm7001Decode::describe() const {
    QStringList lines;
    for (const Lm7001Word &w : words) {
        lines << w.describe();
    }
    for (const ProtocolViolation &v : violations) {
        lines << v.text;
    }
    return lines;
}

// In contrast to the SAA1057 decode, a span already open at the start is followed: its remaining
// clocks shift in and its DLEN fall latches a word with the clocks that were seen.
Lm7001Decode DecodeLm7001(const std::vector<LineSample> &samples) {
    Lm7001Decode out;
    LmState state(out);
    if (!samples.empty()) {
        // The handlers learn of CLB just from its edges, so a line that starts high has to be
        // noted here.
        state.clb = samples.front().clb;
        state.inTransfer = samples.front().dlen;
        state.transfer = samples.front().dlen ? 0 : -1;
    }
    walkEdges(samples, out.violations, QStringLiteral("LM7001"), state);
    // An open span implies at least one sample, so back() is valid here. With no DLEN fall nothing
    // was latched, and the bits received so far yield no word.
    if (state.inTransfer) {
        out.violations.push_back({samples.back().tNs,
                                  QStringLiteral("LM7001: the trace ends with CE still high"),
                                  state.transfer});
    }
    return out;
}
