// SPDX-License-Identifier: GPL-3.0-or-later

#include "remote/RigctlProtocol.h"

#include <QList>

#include <cmath>
#include <limits>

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
    {"F", "set_freq"}, {"f", "get_freq"},      {"m", "get_mode"}, {"v", "get_vfo"},
    {"V", "set_vfo"},  {"s", "get_split_vfo"}, {"q", "quit"},     {"Q", "quit"},
};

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
    QByteArray out;
    if (m_close || m_overflow) {
        return out;
    }
    m_buffer += bytes;
    for (;;) {
        const qsizetype nl = m_buffer.indexOf('\n');
        if (nl < 0) {
            break;
        }
        if (nl > MaxLineBytes) {
            m_overflow = true;
            m_buffer.clear();
            return out;
        }
        QByteArray line = m_buffer.left(nl);
        m_buffer.remove(0, nl + 1);
        out += command(line);
        if (m_close) {
            m_buffer.clear();
            return out;
        }
    }
    if (m_buffer.size() > MaxLineBytes) {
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
        return (m_receiver.fmInput() ? "FM" : "AM") + QByteArray("\n0\n");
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
               (m_receiver.fmInput() ? "FM" : "AM") + "\n0\n0\n0\n";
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

QByteArray RigctlSession::setFrequency(const QByteArray &argument) {
    std::int32_t kHz = 0;
    if (!RigctlHzToKHz(argument, kHz)) {
        return report(InvalidArgument);
    }
    return report(m_receiver.tuneReceiverKHz(kHz) ? Ok : InvalidArgument);
}

// The capabilities a client reads at connect (protocol version 1): a
// receive-only rig, AM and FM, whole-kHz steps, no levels or functions.
QByteArray RigctlSession::dumpState() const {
    static const QByteArray state =
        "1\n"                                                // protocol version
        "2\n"                                                // rig model: NET rigctl
        "0\n"                                                // ITU region
        "0.000000 2147483647000.000000 0x61 -1 -1 0x1 0x0\n" // receive range: AM, FM, WFM
        "0 0 0 0 0 0 0\n"                                    // end of receive ranges
        "0 0 0 0 0 0 0\n"                                    // no transmit range
        "0x61 1000\n"                                        // tuning step 1 kHz
        "0 0\n"
        "0x61 0\n" // filter: the receiver's own
        "0 0\n"
        "0\n0\n0\n0\n"                   // RIT, XIT, IF shift, announces
        "\n\n"                           // no preamp, no attenuator
        "0x0\n0x0\n0x0\n0x0\n0x0\n0x0\n" // functions, levels, parms
        "vfo_ops=0x0\nptt_type=0x0\ntargetable_vfo=0x0\n"
        "has_set_vfo=1\nhas_get_vfo=1\nhas_set_freq=1\nhas_get_freq=1\n"
        "has_set_conf=0\nhas_get_conf=0\nhas_power2mW=0\nhas_mW2power=0\n"
        "timeout=0\nrig_model=2\n"
        "done\n";
    return state;
}
