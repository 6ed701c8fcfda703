// SPDX-License-Identifier: GPL-3.0-or-later

#include "monitor/BusMonitorModel.h"

#include "bus/MonotonicClock.h"
#include "chips/ChipDecoders.h"
#include "chips/Lm7001.h"
#include "chips/Saa1057.h"
#include "tuner/TunerState.h"

#include <algorithm>
#include <cmath>

namespace {

QString kHzText(double kHz) {
    return QString::number(kHz, 'f', std::fmod(kHz, 1.0) == 0.0 ? 0 : 2) + QStringLiteral(" kHz");
}

// "1 transfer", "2 transfers"
QString countText(qsizetype n, const char *thing) {
    // The plural is made by adding an "s" alone, so thing must be a word that takes one. 0 counts
    // as plural: "0 transfers".
    return QStringLiteral("%1 %2%3")
        .arg(n)
        .arg(QLatin1String(thing))
        .arg(n == 1 ? QString() : QStringLiteral("s"));
}

// Pads with zeros on the left but never cuts: 5 at width 4 gives "0101", while a value wider than
// width comes out at its full length. Callers therefore mask the word first.
QString bitsText(unsigned value, int width) {
    return QString::number(value, 2).rightJustified(width, QLatin1Char('0'));
}

// Word B's fields by the datasheet's tables.
QString chargePumpText(unsigned cp) {
    // Not every value has an entry in the table, and meaningOf() then gives null, which must not
    // reach the text.
    const char *gain = Saa1057::meaningOf(Saa1057::ChargePumpSettings, cp);
    return gain != nullptr ? QStringLiteral("charge pump ") + QLatin1String(gain)
                           : QStringLiteral("charge pump: setting not in the datasheet");
}

QString testOutputText(unsigned t) {
    const char *shows = Saa1057::meaningOf(Saa1057::TestOutputSettings, t);
    return QStringLiteral("test output: ") + (shows != nullptr
                                                  ? QString::fromLatin1(shows)
                                                  : QStringLiteral("setting not in the datasheet"));
}

QString phaseDetectorText(unsigned pdm) {
    return QStringLiteral("phase detector ") +
           QLatin1String(Saa1057::meaningOf(Saa1057::PhaseDetectorSettings, pdm));
}

} // namespace

QString DurationText(double ms) {
    if (ms == 0.0) {
        return QStringLiteral("0 ms");
    }
    if (ms < 1.0) {
        return QStringLiteral("%1 \u00b5s").arg(ms * 1000.0, 0, 'g', 3);
    }
    if (ms < 1000.0) {
        return QStringLiteral("%1 ms").arg(ms, 0, 'g', 4);
    }
    return QStringLiteral("%1 s").arg(ms / 1000.0, 0, 'g', 4);
}

// Gives a heading and then one indented line for each field. The digits shown are the bits as
// sent; for SLA..T0 the meaning beside them is what the chip acts on, which differs when SB2 is 0.
QStringList DescribeSaaWordB(unsigned word) {
    using namespace Saa1057;
    const auto bit = [word](Bit k) { return unsigned(isSet(word, k)); };
    const bool sb2 = isSet(word, SB2);
    QStringList out;
    out << QStringLiteral("SAA1057 word B %1 (%2)")
               .arg(word & WordMask)
               .arg(bitsText(word & WordMask, WordBits));
    out << QStringLiteral("  FM %1: %2")
               .arg(bit(FM))
               .arg(bit(FM) ? QStringLiteral("FM input") : QStringLiteral("AM input"));
    out << QStringLiteral("  REFH %1: %2 kHz reference (phase detector at %3 kHz)")
               .arg(bit(REFH))
               .arg(referenceKHz(bit(REFH) != 0))
               .arg(phaseDetectorKHz(bit(REFH) != 0));
    out << QStringLiteral("  CP3..CP0 %1: %2")
               .arg(bitsText(chargePump(word), 4), chargePumpText(chargePump(word)));
    out << QStringLiteral("  SB2 %1: %2")
               .arg(bit(SB2))
               .arg(sb2 ? QStringLiteral("SLA..T0 enabled")
                        : QStringLiteral("SLA..T0 forced to 0"));
    // SLA..T0 as sent, and what they mean as the chip takes them.
    const QString forced = sb2 ? QString() : QStringLiteral(" (forced to 0 by SB2)");
    const auto option = [&out, &forced](const char *name, const QString &sent,
                                        const QString &meaning) {
        // All four texts go in with a single arg() call, so a percent sign inside one of them
        // cannot be taken for a later placeholder.
        out << QStringLiteral("  %1 %2: %3%4").arg(QLatin1String(name), sent, meaning, forced);
    };
    // With SB2 at 0 the chip takes these four fields as 0 whatever was sent, so their meanings are
    // looked up from 0. A word with SB2 0 and BRM 1 thus reads "BRM 1: bus receiver always on
    // (forced to 0 by SB2)".
    const unsigned sla = sb2 ? bit(SLA) : 0, pdm = sb2 ? phaseDetector(word) : 0,
                   brm = sb2 ? bit(BRM) : 0, t = sb2 ? testOutput(word) : 0;
    option("SLA", QString::number(bit(SLA)),
           sla ? QStringLiteral("synchronous loading of latch A")
               : QStringLiteral("immediate loading of latch A"));
    option("PDM1 PDM0", bitsText(phaseDetector(word), 2), phaseDetectorText(pdm));
    option("BRM", QString::number(bit(BRM)),
           brm ? QStringLiteral("bus receiver off between transfers")
               : QStringLiteral("bus receiver always on"));
    option("T3..T0", bitsText(testOutput(word), 4), testOutputText(t));
    return out;
}

// The word carries everything needed here, including the reference and the input, so unlike a
// SAA1057 word A it can be described without any earlier word.
QStringList DescribeLmWord(std::uint32_t word) {
    using namespace Lm7001;
    const auto bit = [word](Bit k) { return unsigned(isSet(word, k)); };
    const bool fm = isSet(word, S);
    const int ref = referenceKHz(word);
    const int d = divider(word);
    QStringList out;
    out << QStringLiteral("LM7001 word %1 (S..D0 %2)")
               .arg(word & WordMask)
               .arg(bitsText(word & WordMask, WordBits));
    out << QStringLiteral("  S %1: %2 input")
               .arg(bit(S))
               .arg(fm ? QStringLiteral("FM") : QStringLiteral("AM"));
    out << QStringLiteral("  divider %1 (%2)")
               .arg(d)
               .arg(fm ? QStringLiteral("D0..D13")
                       : QStringLiteral("D4..D13; D0..D3 ignored for AM"));
    out << QStringLiteral("  R0 R1 R2 %1%2%3: reference %4 kHz")
               .arg(bit(R0))
               .arg(bit(R1))
               .arg(bit(R2))
               .arg(ref);
    out << QStringLiteral("  band B0 B1 B2 %1%2%3").arg(bit(B0)).arg(bit(B1)).arg(bit(B2));
    out << QStringLiteral("  TB %1: %2")
               .arg(bit(TB))
               .arg(bit(TB) ? QStringLiteral("8 Hz time base on BO1")
                            : QStringLiteral("no time base"));
    // Either test bit alone is enough to report test mode; only 0 and 0 is normal use.
    out << QStringLiteral("  T0 T1 %1%2: %3")
               .arg(bit(T0))
               .arg(bit(T1))
               .arg(bit(T0) || bit(T1) ? QStringLiteral("test mode")
                                       : QStringLiteral("normal use"));
    out << QStringLiteral("  VCO %1").arg(kHzText(double(vcoKHz(word))));
    return out;
}

QString BusMonitorModel::summary() const {
    if (m_live) {
        // m_count holds the transmissions that have ended, so the one still going out is the next
        // number: after 4 ended ones it is shown as 5.
        return QStringLiteral("Sending transmission %1: %2 so far, %3")
            .arg(m_count + 1)
            .arg(countText(qsizetype(m_last.size()), "bus operation"),
                 DurationText(double(m_endNs - m_startNs) / 1e6));
    }
    if (m_count == 0) {
        return QStringLiteral("Nothing sent yet.");
    }
    // The count is of the operations kept in m_last, at most Capacity. The duration includes a
    // wait at the very end, which rebuild() adds to m_endNs.
    return QStringLiteral("Transmission %1: %2, %3")
        .arg(m_count)
        .arg(countText(qsizetype(m_last.size()), "bus operation"),
             DurationText(double(m_endNs - m_startNs) / 1e6));
}

// Both buffers get their full room now because transmissionEnded() swaps them: whichever is
// pending can then take Capacity events without allocating while a frame goes out.
BusMonitorModel::BusMonitorModel() {
    m_pending.reserve(Capacity);
    m_last.reserve(Capacity);
}

// The taps hold a plain pointer to this model, so it must be taken off the list before the model
// goes.
BusMonitorModel::~BusMonitorModel() {
    detach();
}

// Leaves the old taps first, so the model listens to one bus at most. When addListener() refuses,
// m_taps stays null and a later detach() does nothing. The taps are not owned: they must outlive
// the model or be detached before they go.
void BusMonitorModel::attach(BusTaps &taps) {
    detach();
    if (taps.addListener(this)) {
        m_taps = &taps;
    }
}

void BusMonitorModel::detach() {
    if (m_taps) {
        m_taps->removeListener(this);
        m_taps = nullptr;
    }
}

void BusMonitorModel::busEvent(const BusEvent &event) {
    // The levels before the first operation are kept apart, as the events hold only changes and
    // the samples cannot be rebuilt without a starting point.
    if (m_pending.empty() && m_pendingDropped == 0) {
        m_pendingStart = m_levels;
    }
    // Applied to dropped events as well: m_levels is also the start of the next transmission, and
    // would be wrong there if it stopped at Capacity.
    m_levels.apply(event);
    if (int(m_pending.size()) < Capacity) {
        m_pending.push_back(event);
    } else {
        // The first Capacity events are kept and the rest only counted: with 3 too many, the last
        // 3 are missing from the display and rebuild() warns of them.
        ++m_pendingDropped;
    }
}

// Shows the part of a transmission that has come so far, as levels only. Decoding waits for
// transmissionEnded(), when the transfers in it are complete.
void BusMonitorModel::transmissionGoesOn() {
    const std::int64_t now = MonotonicNs();
    // Copying and redrawing for every event would be costly in a long frame, so at least
    // LiveStepMs must pass between two live views.
    if (m_pending.empty() || now - m_liveShownNs < std::int64_t(LiveStepMs) * 1000000) {
        return;
    }
    m_liveShownNs = now;
    m_live = true;
    // Copied and not swapped: m_pending must go on growing, as transmissionEnded() needs the whole
    // transmission from its first event.
    m_last = m_pending;
    m_lastStart = m_pendingStart;
    m_samples.clear();
    // The texts still describe the transmission before this one, and would otherwise stand beside
    // the new levels.
    m_decoded.clear();
    m_warnings.clear();
    m_startNs = m_last.front().tNs;
    m_endNs = m_last.back().tNs;
    LineLevels levels = m_lastStart;
    m_samples.push_back(Sample{m_startNs, levels});
    for (const BusEvent &e : m_last) {
        if (levels.apply(e)) {
            m_samples.push_back(Sample{e.tNs, levels});
        }
    }
    if (changed) {
        changed();
    }
}

// Turns the pending events into the transmission on show, counts it and decodes it. The listener
// is told last, when every member agrees with the new content.
void BusMonitorModel::transmissionEnded() {
    m_live = false;
    // A transmission without operations is not counted and leaves the previous one on show. The
    // check also keeps rebuild() from calling front() and back() on an empty list.
    if (m_pending.empty()) {
        return;
    }
    // The swap hands the old buffer back to m_pending with its room, and clear() then empties it
    // for the next transmission.
    m_last.swap(m_pending);
    m_pending.clear();
    m_lastStart = m_pendingStart;
    m_dropped = m_pendingDropped;
    m_pendingDropped = 0;
    ++m_count;
    rebuild();
    if (changed) {
        changed();
    }
}

// Needs at least one event in m_last, and m_lastStart and m_dropped already set for it.
void BusMonitorModel::rebuild() {
    m_samples.clear();
    m_decoded.clear();
    m_warnings.clear();
    m_startNs = m_last.front().tNs;
    const BusEvent &tail = m_last.back();
    // A wait is stamped with the time it began, so a last one has its length added: 5 ms begun at
    // 2000000 ns ends the transmission at 7000000 ns. Waits further in need nothing, as the next
    // event's time covers them.
    m_endNs = tail.tNs + (tail.kind == BusEvent::Wait ? std::int64_t(tail.ms) * 1000000 : 0);

    LineLevels levels = m_lastStart;
    // The first sample is the state before any operation; after it come only the operations for
    // which apply() returns true, so waits and repeated levels add no points.
    m_samples.push_back(Sample{m_startNs, levels});
    for (const BusEvent &e : m_last) {
        if (levels.apply(e)) {
            m_samples.push_back(Sample{e.tNs, levels});
        }
    }
    decode();
    // Comes after decode(), which appends its own warnings in time order, so this one stands last.
    if (m_dropped > 0) {
        m_warnings
            << QStringLiteral(
                   "The transmission had more than %1 bus operations; the last %2 are not shown.")
                   .arg(Capacity)
                   .arg(m_dropped);
    }
}

// What each chip made of the transmission. Both decoders see every
// transfer, as both chips would on a shared bus; each transfer is shown, and
// judged, only by the chip whose frame it fits.
void BusMonitorModel::decode() {
    const LineSample start{m_lastStart, m_startNs};
    const std::vector<LineSample> samples = LineSamplesFromEvents(m_last, start);
    const std::vector<BusTransfer> transfers = BusTransfers(samples);
    const Saa1057Decode saa = DecodeSaa1057(samples);
    const Lm7001Decode lm = DecodeLm7001(samples);
    // Read once for the whole text, so all receiver lines use the same IF. Changing the IF later
    // does not alter what is already decoded.
    const std::int32_t ifKHz = TunerState.IfKHz;
    // A VCO at 109200 kHz with an IF of 10700 kHz reads "receiver 98500 kHz (VCO - IF 10700 kHz)".
    const auto receiverLine = [ifKHz](double vcoKHz) {
        return QStringLiteral("  receiver %1 (VCO - IF %2 kHz)")
            .arg(kHzText(vcoKHz - ifKHz))
            .arg(ifKHz);
    };
    // span is an index into transfers. A negative one means no transfer, and is checked before the
    // cast to an unsigned index.
    const auto fits = [&transfers](int span, SynthChip chip) {
        return span >= 0 && span < int(transfers.size()) &&
               transfers[std::size_t(span)].fits() == chip;
    };
    const auto heading = [&transfers](SynthChip chip) {
        const auto n = std::count_if(transfers.begin(), transfers.end(),
                                     [chip](const BusTransfer &t) { return t.fits() == chip; });
        return QStringLiteral("%1: %2").arg(QLatin1String(ChipName(chip)),
                                            n == 0 ? QStringLiteral("no transfer")
                                                   : countText(qsizetype(n), "transfer"));
    };

    m_decoded << heading(SynthChip::Saa1057);
    for (const Saa1057Word &w : saa.words) {
        if (w.kind == Saa1057Word::WordB) {
            // Kept across transmissions, because a word A holds only the divider: its frequency
            // depends on the FM and REFH bits of the last word B, which may have been sent long
            // before. Words are taken in bus order, so a word A ahead of a word B in the same
            // transmission is still worked out with the older one.
            m_lastWordB = w.value;
            m_decoded << DescribeSaaWordB(w.value);
            continue;
        }
        // Negative means no word B has been seen yet. Both bits then count as 0, and the VCO line
        // says so.
        const bool haveB = m_lastWordB >= 0;
        const bool fm = haveB && Saa1057::isSet(unsigned(m_lastWordB), Saa1057::FM);
        const bool refh = haveB && Saa1057::isSet(unsigned(m_lastWordB), Saa1057::REFH);
        const double vco = Saa1057::vcoKHz(w.divider(), fm, refh);
        m_decoded
            << QStringLiteral("SAA1057 word A %1: divider N = %2").arg(w.value).arg(w.divider());
        m_decoded << QStringLiteral("  VCO %1 (%2, %3 kHz step%4)")
                         .arg(kHzText(vco), fm ? QStringLiteral("FM") : QStringLiteral("AM"),
                              QString::number(Saa1057::stepKHz(fm, refh)),
                              haveB ? QString()
                                    : QStringLiteral("; no word B loaded yet, taken as AM 1 kHz"));
        m_decoded << receiverLine(vco);
    }

    m_decoded << heading(SynthChip::Lm7001);
    for (const Lm7001Word &w : lm.words) {
        // The LM7001 decoder also makes words out of transfers meant for the SAA1057; those are
        // left out here.
        if (!fits(w.transfer, SynthChip::Lm7001)) {
            continue;
        }
        m_decoded << DescribeLmWord(w.bits);
        m_decoded << QStringLiteral("  %1 clock pulses").arg(w.clockCount);
        m_decoded << receiverLine(double(w.vcoKHz()));
    }

    // Warnings in the order they happened on the bus.
    std::vector<ProtocolViolation> faults;
    for (const ProtocolViolation &v : saa.violations) {
        // Faults tied to no transfer cannot be judged by length and are kept. The others count
        // only when the transfer fits this chip, or every frame for one chip would raise warnings
        // from the other's decoder.
        if (v.transfer < 0 || fits(v.transfer, SynthChip::Saa1057)) {
            faults.push_back(v);
        }
    }
    for (const ProtocolViolation &v : lm.violations) {
        if (v.transfer < 0 || fits(v.transfer, SynthChip::Lm7001)) {
            faults.push_back(v);
        }
    }

    QStringList neither;
    QStringList partial;
    // Sorts the transfers three ways: incomplete ones are noted without a warning, those that fit
    // a chip were dealt with above, and complete ones that fit neither chip get both a line and a
    // warning.
    for (const BusTransfer &t : transfers) {
        if (!t.begun || !t.ended) {
            // Spread over several transmissions, as the line buttons send
            // one level a click: this one holds only part of it.
            partial << (!t.begun && !t.ended
                            ? QStringLiteral("DLEN high throughout: part of a longer transfer "
                                             "(%1 clock pulses)")
                                  .arg(t.clockCount)
                        : t.begun ? QStringLiteral("DLEN still high at the end: the transfer "
                                                   "goes on (%1 clock pulses so far)")
                                        .arg(t.clockCount)
                                  : QStringLiteral("DLEN fell: the end of a transfer begun "
                                                   "before this transmission"));
            continue;
        }
        if (t.fits()) {
            continue;
        }
        neither << QStringLiteral("  %1 clock pulses").arg(t.clockCount);
        // Stamped with the end of the transfer, where its length is known, so that the sort below
        // puts it among the decoders' faults.
        faults.push_back(
            {t.endNs,
             QStringLiteral("A transfer of %1 clock pulses fits neither chip: the SAA1057 takes "
                            "%2 (the leading 0 and %3 bits), the LM7001 %4")
                 .arg(t.clockCount)
                 .arg(Saa1057::TransferBits)
                 .arg(Saa1057::WordBits)
                 .arg(Lm7001::WordBits)});
    }
    if (!neither.isEmpty()) {
        m_decoded << QStringLiteral("Neither chip: %1").arg(countText(neither.size(), "transfer"));
        m_decoded << neither;
    }
    m_decoded << partial;

    // The faults were gathered by source, not by time. A stable sort keeps that order for equal
    // times: SAA1057, then LM7001, then neither chip.
    std::stable_sort(
        faults.begin(), faults.end(),
        [](const ProtocolViolation &a, const ProtocolViolation &b) { return a.tNs < b.tNs; });
    for (const ProtocolViolation &v : faults) {
        m_warnings << v.text;
    }
}
