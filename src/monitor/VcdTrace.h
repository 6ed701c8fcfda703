// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Writes every change of DATA, CLB and DLEN with its time to a Value Change
// Dump, the text format logic-analyser tools read (sigrok/PulseView, GTKWave).
//
// During a frame a change costs one store into a fixed buffer; the text is
// written and flushed after each transmission, so a crash loses at most the
// frame that was running. Memory stays bounded: a buffer that fills up in
// the middle of a very long burst is written out there and then.

#include "bus/BusTaps.h"

#include <QFile>
#include <QString>
#include <vector>

class VcdTrace final : public BusListener {
  public:
    VcdTrace();
    ~VcdTrace() override; // writes what is pending and leaves the bus

    // Creates the file, writes the header with the lines' levels at start
    // and joins the bus. False with a reason when the file cannot be written.
    bool open(const QString &path, const LineLevels &start, QString *error);
    void close();
    bool isOpen() const { return m_file.isOpen(); }
    QString errorText() const { return m_error; } // last write failure, if any

    void busEvent(const BusEvent &event) override;
    void transmissionEnded() override;

    static constexpr int Capacity = 1 << 15; // changes held between two writes

  private:
    struct Change {
        std::int64_t tNs;
        LineLevels levels;
    };
    // markEnd: also stamps the time now, the end of the transmission.
    void writePending(bool markEnd);

    QFile m_file;
    QString m_error;
    std::vector<Change> m_pending; // reserved once, never grows past Capacity
    LineLevels m_levels;           // as last stored
    LineLevels m_written;          // as last written to the file
    std::int64_t m_startNs = 0;    // time 0 of the dump
    std::int64_t m_lastUs = -1;    // last timestamp written
};

// Entry point for --trace FILE: starts a trace that lasts until the program
// ends. False with the reason when the file cannot be created.
bool StartBusTrace(const QString &path, QString *error);
