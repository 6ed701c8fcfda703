// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// What the bus monitor shows, without the widgets: the operations of the
// last transmission (the frames sent from the first until the bus was idle
// again), the line levels over time, what each chip made of them and the
// protocol warnings.
//
// Each operation is stored into a buffer reserved up front. While the frame
// player plays, the levels so far are shown every LiveStepMs; the decoding
// happens when the transmission has ended.

#include "bus/BusTaps.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class BusMonitorModel final : public BusListener {
  public:
    struct Sample {
        std::int64_t tNs;  // when the lines took these levels
        LineLevels levels; // after the change
    };

    BusMonitorModel();
    ~BusMonitorModel() override; // leaves the bus

    void attach(BusTaps &taps); // joins the bus
    void detach();

    void busEvent(const BusEvent &event) override;
    void transmissionEnded() override;
    // Shows the transmission so far, its levels over time, at most every
    // LiveStepMs; what the chips made of it follows once it has ended.
    void transmissionGoesOn() override;

    // The last transmission.
    const std::vector<BusEvent> &events() const { return m_last; }
    // Levels over time: the first sample holds the levels when it began,
    // every further one a change.
    const std::vector<Sample> &samples() const { return m_samples; }
    std::int64_t startNs() const { return m_startNs; }
    std::int64_t endNs() const { return m_endNs; } // after its last wait
    std::int64_t droppedEvents() const { return m_dropped; }
    int transmissionCount() const { return m_count; }

    // "Transmission 3: 1 bus operation, 0 ms"; "Nothing sent yet." before
    // the first; "Sending transmission 4: 120 bus operations so far, 1.2 s"
    // while one goes out.
    QString summary() const;

    // Plain-text report: one line each, in the order shown. Each transfer
    // (a span with DLEN high) stands under the chip whose frame it fits:
    // 17 clocks the SAA1057's, 24 the LM7001's. A warning is a transfer
    // that fits neither, or one that breaks its chip's protocol or timing;
    // what a chip would make of the other chip's frame is no warning.
    const QStringList &decoded() const { return m_decoded; }
    const QStringList &warnings() const { return m_warnings; }

    // Called after each transmission, when the model is up to date.
    std::function<void()> changed;

    static constexpr int Capacity = 1 << 15; // operations kept of one transmission
    static constexpr int LiveStepMs = 100;   // between two pictures of a transmission going out

    // Whether what is shown is a transmission still going out.
    bool live() const { return m_live; }

  private:
    void rebuild();
    void decode();

    BusTaps *m_taps = nullptr; // the bus it listens to, while attached

    std::vector<BusEvent> m_pending; // the transmission being recorded
    std::vector<BusEvent> m_last;
    std::int64_t m_pendingDropped = 0;
    LineLevels m_levels;       // where the lines stand now
    LineLevels m_pendingStart; // where they stood when the pending one began
    LineLevels m_lastStart;

    std::vector<Sample> m_samples;
    std::int64_t m_startNs = 0;
    std::int64_t m_endNs = 0;
    std::int64_t m_dropped = 0;
    int m_count = 0;
    QStringList m_decoded;
    QStringList m_warnings;
    int m_lastWordB = -1; // the SAA1057's latch B as last loaded, -1 before any
    bool m_live = false;
    std::int64_t m_liveShownNs = 0; // when the last picture of it was made
};

// Texts of the chip words, one line each, a field per line with its meaning.
QStringList DescribeSaaWordB(unsigned word);
QStringList DescribeLmWord(std::uint32_t word);

// A duration with its unit: "0 ms", "250 µs", "1.5 ms", "12.5 s".
QString DurationText(double ms);
