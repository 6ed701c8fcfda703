// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Writes every change of DATA, CLB and DLEN with its time to a Value Change
// Dump, the text format logic-analyser tools read (sigrok/PulseView, GTKWave).
//
// During a frame a change costs one store into a fixed buffer; the text is
// written and flushed after each transmission, so a crash loses at most the
// frame that was running. Memory stays bounded: a buffer that fills up in
// the middle of a very long burst is written out there and then.
//
// The file is opened without following a symbolic link, so that a link
// planted where the trace goes (in /tmp, say) cannot turn the trace into a
// write to another file; and only a regular file is written. A write that
// fails (a full disk) is taken back to the end of the last transmission
// written whole, so the file stays a readable dump; the trace then stops,
// and the reason goes out once as a serial warning, which the window shows
// in its port notice.

#include "bus/BusTaps.h"

#include <QFile>
#include <QString>
#include <memory>
#include <vector>

class VcdTrace final : public BusListener {
  public:
    VcdTrace();
    ~VcdTrace() override; // writes what is pending and leaves the bus

    // Creates the file, writes the header with the lines' levels at start
    // and joins the bus's listeners. False with a reason when the file
    // cannot be written. The dump's time 0 is just before the first
    // operation it hears; every time in it is the player's.
    bool open(BusTaps &taps, const QString &path, const LineLevels &start, QString *error);
    void close();
    bool isOpen() const { return m_file.isOpen(); }
    QString errorText() const { return m_error; } // the write failure that stopped it, if any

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
    // Writes all of bytes, or takes the file back to m_written and returns
    // the system's description of the failure.
    QString writeWhole(const QByteArray &bytes);

    QFile m_file;
    QString m_path;
    qint64 m_size = 0; // bytes in the file, every one a whole record
    QString m_error;
    std::vector<Change> m_pending; // reserved once, never grows past Capacity
    LineLevels m_levels;           // as last stored
    LineLevels m_written;          // as last written to the file
    BusTaps *m_taps = nullptr;     // the bus it listens to, while open
    bool m_started = false;        // an operation has set time 0
    std::int64_t m_startNs = 0;    // time 0 of the dump
    std::int64_t m_endNs = 0;      // where the last operation heard ends
    std::int64_t m_lastUs = -1;    // last timestamp written
};

// Entry point for --trace FILE: a trace of the bus's operations, for as long
// as the caller keeps it. Null with the reason when the file cannot be
// created.
std::unique_ptr<VcdTrace> StartBusTrace(BusTaps &taps, const QString &path, QString *error);
