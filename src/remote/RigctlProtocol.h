// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The part of Hamlib's rigctld network protocol that remote tuning needs:
// clients (Hamlib's rigctl with model 2, logging and satellite programs)
// set and read the frequency. One session per connected client; it turns
// the bytes the client sent into the bytes to answer.
//
// Replies follow rigctld 4.5: a value per line for reads, "RPRT 0" for a
// set that worked, "RPRT -1" for a bad argument (a frequency the receiver
// cannot be tuned to), "RPRT -11" for a command this receiver does not
// offer. Unlike rigctld, a command it does not know is answered too, so
// that a client never waits for nothing.

#include "tuner/Tuning.h"

#include <QByteArray>
#include <cstdint>
#include <optional>

// What the protocol tunes: the receiver behind the program.
class RigctlReceiver {
  public:
    virtual ~RigctlReceiver() = default;
    // The receiver frequencies it can be tuned to now, in kHz.
    virtual ReceiverRange receiveRangeKHz() const = 0;
    virtual std::int64_t receiverHz() const = 0;
    virtual bool fmInput() const = 0; // the chip's AM/FM input bit
};

class RigctlSession {
  public:
    explicit RigctlSession(RigctlReceiver &receiver) : m_receiver(receiver) {}

    // Bytes from the client in, the answer out. More than MaxLineBytes held
    // (an unfinished line, or lines sent while a tune waits) end the
    // session (overflowed()); so does "q".
    QByteArray feed(const QByteArray &bytes);
    bool closeRequested() const { return m_close; }
    bool overflowed() const { return m_overflow; }

    // A set_freq within the receive range is not answered at once: the
    // session waits, holding the client's later lines, until tuned(). The
    // receiver frequency asked for is handed out once.
    bool waitingForTune() const { return m_waiting; }
    std::optional<std::int32_t> takeTuneRequest();
    // A frame carrying the frequency asked for, or a newer one, is out:
    // "RPRT 0", then the answers to the lines that waited.
    QByteArray tuned();
    // The receiver could not take the frequency after all (the chip was
    // changed while the request waited): "RPRT -1", then the lines that
    // waited.
    QByteArray refused();

    static constexpr int MaxLineBytes = 4096;

    enum Error { Ok = 0, InvalidArgument = -1, NotAvailable = -11 };

  private:
    QByteArray answerLines();
    QByteArray endWait(Error code);
    QByteArray command(const QByteArray &line);
    QByteArray setFrequency(const QByteArray &argument);
    QByteArray dumpState() const;

    RigctlReceiver &m_receiver;
    QByteArray m_buffer;
    bool m_close = false;
    bool m_overflow = false;
    bool m_waiting = false;
    std::optional<std::int32_t> m_request; // until taken
};

// Hz as rigctld accepts it ("1500000", "1500000.000000", "1.5e6") to whole
// kHz, rounded; false for text that is no number, a negative frequency or
// one beyond the 32-bit kHz range.
bool RigctlHzToKHz(const QByteArray &text, std::int32_t &kHz);
