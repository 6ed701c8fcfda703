// SPDX-License-Identifier: GPL-3.0-or-later

#include "remote/RigctlProtocol.h"

#include <QList>

#include <cmath>
#include <limits>
#include <utility>

namespace {

QByteArray report(int code) {
    return "RPRT " + QByteArray::number(code) + '\n';
}

// Single-letter commands and their long forms.
struct Alias {
    const char *shortForm;
    const char *longForm;
};
constexpr Alias Aliases[] = {
    {"F", "set_freq"}, {"f", "get_freq"}, {"m", "get_mode"},
    {"v", "get_vfo"},  {"V", "set_vfo"},  {"s", "get_split_vfo"},
    {"t", "get_ptt"},  {"q", "quit"},     {"Q", "quit"},
};

// Hamlib's mode bits (rmode_t) of what the chips' AM/FM input selects.
constexpr unsigned ModeAm = 0x1;  // RIG_MODE_AM
constexpr unsigned ModeFm = 0x20; // RIG_MODE_FM
constexpr unsigned ChipModes = ModeAm | ModeFm;

QByteArray modeName(bool fm) {
    return fm ? "FM" : "AM";
}

QByteArray hz(std::int32_t kHz) {
    return QByteArray::number(qlonglong(kHz) * 1000) + ".000000";
}

QByteArray longName(const QByteArray &word) {
    if (word.startsWith('\\')) {
        return word.mid(1);
    }
    for (const Alias &a : Aliases) {
        if (word == a.shortForm) {
            return a.longForm;
        }
    }
    return {};
}

bool isVfoName(const QByteArray &name) {
    return name == "VFOA" || name == "currVFO" || name == "Main" || name == "VFO";
}

} // namespace

bool RigctlHzToKHz(const QByteArray &text, std::int32_t &kHz) {
    bool ok = false;
    const double hz = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(hz) || hz < 0) {
        return false;
    }
    const double rounded = std::round(hz / 1000.0);
    if (rounded > double(std::numeric_limits<std::int32_t>::max())) {
        return false;
    }
    kHz = std::int32_t(rounded);
    return true;
}

QByteArray RigctlSession::feed(const QByteArray &bytes) {
    if (m_close || m_overflow) {
        return {};
    }
    m_buffer += bytes;
    return answerLines();
}

std::optional<std::int32_t> RigctlSession::takeTuneRequest() {
    return std::exchange(m_request, std::nullopt);
}

QByteArray RigctlSession::tuned() {
    return endWait(Ok);
}

QByteArray RigctlSession::refused() {
    return endWait(InvalidArgument);
}

QByteArray RigctlSession::endWait(Error code) {
    if (!m_waiting) {
        return {};
    }
    m_waiting = false;
    m_request.reset();
    return report(code) + answerLines();
}

// Answers the complete lines held, up to a tune that has to wait.
QByteArray RigctlSession::answerLines() {
    QByteArray out;
    while (!m_waiting && !m_close) {
        const qsizetype nl = m_buffer.indexOf('\n');
        if (nl < 0) {
            break;
        }
        if (nl > MaxLineBytes) {
            m_overflow = true;
            m_buffer.clear();
            return out;
        }
        const QByteArray line = m_buffer.left(nl);
        m_buffer.remove(0, nl + 1);
        out += command(line);
    }
    if (m_close) {
        m_buffer.clear();
    } else if (m_buffer.size() > MaxLineBytes) {
        m_overflow = true;
        m_buffer.clear();
    }
    return out;
}

QByteArray RigctlSession::command(const QByteArray &line) {
    const QList<QByteArray> words = line.simplified().split(' ');
    if (words.isEmpty() || words.first().isEmpty()) {
        return {}; // an empty line is no command
    }
    const QByteArray name = longName(words.first());
    const QByteArray arg = words.size() > 1 ? words.at(1) : QByteArray();

    if (name == "set_freq") {
        return setFrequency(arg);
    }
    if (name == "get_freq") {
        return QByteArray::number(qlonglong(m_receiver.receiverHz())) + '\n';
    }
    if (name == "get_mode") {
        return modeName(m_receiver.fmInput()) + "\n0\n";
    }
    if (name == "get_vfo") {
        return "VFOA\n";
    }
    if (name == "set_vfo") {
        return report(isVfoName(arg) ? Ok : InvalidArgument);
    }
    if (name == "get_split_vfo") {
        return "0\nVFOA\n";
    }
    if (name == "chk_vfo") {
        return "0\n"; // no VFO argument in front of the others
    }
    if (name == "get_powerstat") {
        return "1\n";
    }
    if (name == "get_vfo_info") {
        return QByteArray::number(qlonglong(m_receiver.receiverHz())) + '\n' +
               modeName(m_receiver.fmInput()) + "\n0\n0\n0\n";
    }
    if (name == "get_ptt") {
        return "0\n"; // a receiver never transmits
    }
    if (name == "dump_state") {
        return dumpState();
    }
    if (name == "quit") {
        m_close = true;
        return report(Ok);
    }
    return report(NotAvailable);
}

// A frequency the slider cannot hold is refused before anything is sent: the
// next refresh tick would pull the slider, and VcoKHz with it, back into its
// range, and the chip would keep a frequency nothing shows.
QByteArray RigctlSession::setFrequency(const QByteArray &argument) {
    std::int32_t kHz = 0;
    if (!RigctlHzToKHz(argument, kHz) || !m_receiver.receiveRangeKHz().contains(kHz)) {
        return report(InvalidArgument);
    }
    m_waiting = true;
    m_request = kHz;
    return {};
}

// The capabilities a client reads at connect (protocol version 1): a
// receive-only rig over the range the slider reaches at the current IF, in
// AM and FM, whole-kHz steps, no levels or functions.
QByteArray RigctlSession::dumpState() const {
    const QByteArray modes = "0x" + QByteArray::number(ChipModes, 16);
    const ReceiverRange range = m_receiver.receiveRangeKHz();
    QByteArray state = "1\n"  // protocol version
                       "2\n"  // rig model: NET rigctl
                       "0\n"; // ITU region
    // Receive ranges: start, end, modes, low and high power (none), VFO A,
    // any antenna.
    if (!range.empty()) {
        state += hz(range.firstKHz) + ' ' + hz(range.lastKHz) + ' ' + modes + " -1 -1 0x1 0x0\n";
    }
    state += "0 0 0 0 0 0 0\n"  // end of receive ranges
             "0 0 0 0 0 0 0\n"; // no transmit range
    state += modes + " 1000\n"  // tuning step 1 kHz
                     "0 0\n";
    state += modes + " 0\n" // filter: the receiver's own
                     "0 0\n";
    state += "0\n0\n0\n0\n"                   // RIT, XIT, IF shift, announces
             "\n\n"                           // no preamp, no attenuator
             "0x0\n0x0\n0x0\n0x0\n0x0\n0x0\n" // functions, levels, parms
             "vfo_ops=0x0\nptt_type=0x0\ntargetable_vfo=0x0\n"
             "has_set_vfo=1\nhas_get_vfo=1\nhas_set_freq=1\nhas_get_freq=1\n"
             "has_set_conf=0\nhas_get_conf=0\nhas_power2mW=0\nhas_mW2power=0\n"
             "timeout=0\nrig_model=2\n"
             "done\n";
    return state;
}
