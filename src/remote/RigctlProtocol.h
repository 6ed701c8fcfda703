// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Hamlib's rigctld network protocol, as far as a receiver has commands for
// it: clients (Hamlib's rigctl with model 2 and the programs built on it,
// logging and satellite programs that speak the protocol themselves) set and
// read the frequency, read the mode and the VFO, and ask what the receiver
// can do. One session per connected client; it turns the bytes the client
// sent into the bytes to answer.
//
// Answers follow rigctld (Hamlib 4.5):
// - Plain commands answer a value per line for reads, "RPRT 0" for a set
//   that worked and "RPRT -n" for an error: -1 (EINVAL) for a bad argument
//   or a frequency the receiver cannot be tuned to, -6 (EIO) for a frame that
//   did not go out, -11 (ENAVAIL) for what a receiver cannot do.
// - A command prefixed with '+' answers a block: a header "name: args",
//   "Key: value" lines and "RPRT n"; with ';', '|' or ',' the same block on
//   one line, that character between its parts. Several commands may stand
//   on one line ("+f +m +v"); each answers on its own.
// - Long names ("\set_freq") stand for the short ones ("F").
// - "\set_vfo_opt 1" makes commands that take a VFO carry one ("F VFOA
//   1000000"); "\chk_vfo" answers the option's state.
// Unlike rigctld, a command it does not know is answered ("RPRT -11", the
// rest of its line dropped), so that a client never waits for nothing; a
// command whose argument is missing at the end of its line is answered
// "RPRT -1" instead of waiting for the next line; a VFO name after a
// command that takes one is read as its VFO also while the option is off
// (rigctld would read it as the next command); and a prefix applies to its
// own command only (rigctld keeps it after "\chk_vfo").

#include "tuner/Tuning.h"

#include <QByteArray>
#include <QList>
#include <cstdint>
#include <limits>
#include <optional>

// What the protocol tunes and reads: the receiver behind the program.
class RigctlReceiver {
  public:
    virtual ~RigctlReceiver() = default;
    // The receiver frequencies it can be tuned to now, in kHz.
    virtual ReceiverRange receiveRangeKHz() const = 0;
    // What get_freq reads, in Hz.
    virtual std::int64_t receiverHz() const = 0;
    virtual bool fmInput() const = 0; // the chip's AM/FM input bit
    // A carrier-detect input, read by get_dcd and announced by dump_caps.
    // A receiver without one answers get_dcd as rigctld does for a rig
    // without: "RPRT -11". Empty while the input cannot be read: an I/O
    // error, "RPRT -6", not a carrier that dropped.
    virtual bool hasCarrierDetect() const { return false; }
    virtual std::optional<bool> carrierDetected() const { return false; }
};

// A set_freq the receiver can take: the receiver frequency for the chip
// (whole kHz, rounded) and the frequency as the client set it (whole Hz),
// which get_freq reads back while the receiver sits on this tuning.
struct RigctlTuneRequest {
    std::int32_t receiverKHz = 0;
    std::int64_t hz = 0;
};

struct RigctlCommand; // one of rigctld's commands

class RigctlSession {
  public:
    enum Error { Ok = 0, InvalidArgument = -1, IoError = -6, NotAvailable = -11 };

    // The longest line held; a longer one, or more than this held while a
    // tune waits, ends the session (overflowed()).
    static constexpr qsizetype MaxLineBytes = 4096;
    static constexpr qsizetype NoLimit = std::numeric_limits<qsizetype>::max();

    explicit RigctlSession(RigctlReceiver &receiver) : m_receiver(receiver) {}

    // Bytes from the client in, the answer out: the lines held are answered
    // in order until the answer reaches `limit` bytes (one answer may pass
    // it), a tune waits, or the client quits ("q").
    QByteArray feed(const QByteArray &bytes, qsizetype limit = NoLimit);
    // Answers more of the lines held, as feed() does.
    QByteArray answer(qsizetype limit = NoLimit);
    // Bytes received and not answered yet.
    qsizetype heldBytes() const { return m_buffer.size() + m_lineHeld; }
    // True when answer() would answer something now.
    bool canAnswer() const;

    bool closeRequested() const { return m_close; }
    bool overflowed() const { return m_overflow; }
    bool vfoMode() const { return m_vfoMode; }

    // A set_freq within the receive range is not answered at once: the
    // session waits, holding the client's later commands, until endTune().
    // The request is handed out once.
    bool waitingForTune() const { return m_waiting; }
    std::optional<RigctlTuneRequest> takeTuneRequest();
    // The frame carrying the request, or a newer one, is out (Ok), the
    // receiver could not take the frequency after all (InvalidArgument: the
    // chip was changed while the request waited), or the frame failed
    // (IoError): the set_freq's answer, then the answers to what waited, as
    // answer() gives them.
    QByteArray endTune(Error result, qsizetype limit = NoLimit);
    QByteArray tuned() { return endTune(Ok); }
    QByteArray refused() { return endTune(InvalidArgument); }

  private:
    struct Reply;

    bool nextLine();
    QByteArray runOne();
    QByteArray run(const RigctlCommand &command, char separator, const QList<QByteArray> &args,
                   const QByteArray &vfo);
    Reply setFrequency(const QByteArray &argument);
    QByteArray dumpState() const;
    QByteArray dumpCaps() const;
    // Whether the command is answered for this receiver, or refused with
    // NotAvailable; dump_caps says the same of it.
    bool answers(const RigctlCommand &command) const;

    RigctlReceiver &m_receiver;
    QByteArray m_buffer;         // received, not yet split into a line
    QList<QByteArray> m_words;   // the line being answered
    qsizetype m_nextWord = 0;    // its first word not yet answered
    qsizetype m_lineHeld = 0;    // its bytes, while words remain
    char m_pendingSeparator = 0; // a prefix that stood alone
    bool m_close = false;
    bool m_overflow = false;
    bool m_vfoMode = false;  // \set_vfo_opt
    bool m_checked = false;  // \chk_vfo was asked: dump_state ends with key=value lines
    bool m_waiting = false;  // a set_freq waits for its frame
    QByteArray m_waitHeader; // the waiting set_freq's block header, if it has one
    char m_waitSeparator = 0;
    std::optional<RigctlTuneRequest> m_request; // until taken
};

// What get_freq reads for a receiver tuned by clients: the frequency a
// client set, to the hertz, while the receiver still sits on the tuning that
// request produced; the tuned frequency (VCO less IF) after any other
// tuning, from the window or another client, even one to the same kHz.
class RigctlReadBack {
  public:
    // A tuning as the tuner state shows it: its VCO, the IF, and the count of
    // tunings so far, which tells one tuning from the next at the same VCO.
    struct Tuning {
        std::int32_t vcoKHz = 0;
        std::int32_t ifKHz = 0;
        std::uint32_t count = 0;
        bool operator==(const Tuning &) const = default;
    };

    // The tuning `now` was produced by a request for `hz`.
    void remember(std::int64_t hz, const Tuning &now) { m_set = Set{hz, now}; }
    void forget() { m_set.reset(); }
    std::int64_t receiverHz(const Tuning &now) const;

  private:
    struct Set {
        std::int64_t hz;
        Tuning tuning;
    };
    std::optional<Set> m_set;
};

// Hz as rigctld accepts it ("1500000", "1500000.000000", "1.5e6") to whole
// kHz, rounded; false for text that is no number, a negative frequency or
// one beyond the 32-bit kHz range.
bool RigctlHzToKHz(const QByteArray &text, std::int32_t &kHz);
