// SPDX-License-Identifier: GPL-3.0-or-later

#include "remote/RigctlProtocol.h"

#include <cmath>
#include <limits>
#include <utility>

namespace {

QByteArray report(int code) {
    return "RPRT " + QByteArray::number(code) + '\n';
}

// What a command does here. Refused: a command of rigctld's that a receiver
// cannot carry out; its arguments are read and it answers "RPRT -11", as
// rigctld does for a rig without the function.
enum class Op {
    SetFreq,
    GetFreq,
    GetMode,
    SetVfo,
    GetVfo,
    GetPtt,
    GetSplitVfo,
    GetDcd,
    GetPowerstat,
    GetVfoInfo,
    DumpCaps,
    DumpState,
    ChkVfo,
    SetVfoOpt,
    Pass, // AOS and LOS: a satellite program's notices, taken and ignored
    Refused,
};

} // namespace

// One of rigctld's commands: its one-byte form (0: none), its long name,
// the arguments it reads after its VFO (-1: the rest of the line), whether
// it takes a VFO while the VFO option is on, and whether it answers values
// (a plain read ends with its last value, a plain set with "RPRT 0").
struct RigctlCommand {
    unsigned char shortForm;
    const char *name;
    int args;
    bool vfo;
    bool reads;
    Op op;
};

namespace {

using Command = RigctlCommand;

// rigctld's command table (tests/rigctl_parse.c), each with the arguments it
// reads, so that a refused command leaves the rest of its line intact.
constexpr Command Commands[] = {
    {'F', "set_freq", 1, true, false, Op::SetFreq},
    {'f', "get_freq", 0, true, true, Op::GetFreq},
    {'M', "set_mode", 2, true, false, Op::Refused},
    {'m', "get_mode", 0, true, true, Op::GetMode},
    {'I', "set_split_freq", 1, true, false, Op::Refused},
    {'i', "get_split_freq", 0, true, true, Op::Refused},
    {'X', "set_split_mode", 2, true, false, Op::Refused},
    {'x', "get_split_mode", 0, true, true, Op::Refused},
    {'K', "set_split_freq_mode", 3, true, false, Op::Refused},
    {'k', "get_split_freq_mode", 0, true, true, Op::Refused},
    {'S', "set_split_vfo", 2, true, false, Op::Refused},
    {'s', "get_split_vfo", 0, true, true, Op::GetSplitVfo},
    {'N', "set_ts", 1, true, false, Op::Refused},
    {'n', "get_ts", 0, true, true, Op::Refused},
    {'L', "set_level", 2, true, false, Op::Refused},
    {'l', "get_level", 1, true, true, Op::Refused},
    {'U', "set_func", 2, true, false, Op::Refused},
    {'u', "get_func", 1, true, true, Op::Refused},
    {'P', "set_parm", 2, false, false, Op::Refused},
    {'p', "get_parm", 1, false, true, Op::Refused},
    {'G', "vfo_op", 1, true, false, Op::Refused},
    {'g', "scan", 2, true, false, Op::Refused},
    {'A', "set_trn", 1, false, false, Op::Refused},
    {'a', "get_trn", 0, false, true, Op::Refused},
    {'R', "set_rptr_shift", 1, true, false, Op::Refused},
    {'r', "get_rptr_shift", 0, true, true, Op::Refused},
    {'O', "set_rptr_offs", 1, true, false, Op::Refused},
    {'o', "get_rptr_offs", 0, true, true, Op::Refused},
    {'C', "set_ctcss_tone", 1, true, false, Op::Refused},
    {'c', "get_ctcss_tone", 0, true, true, Op::Refused},
    {'D', "set_dcs_code", 1, true, false, Op::Refused},
    {'d', "get_dcs_code", 0, true, true, Op::Refused},
    {0x90, "set_ctcss_sql", 1, true, false, Op::Refused},
    {0x91, "get_ctcss_sql", 0, true, true, Op::Refused},
    {0x92, "set_dcs_sql", 1, true, false, Op::Refused},
    {0x93, "get_dcs_sql", 0, true, true, Op::Refused},
    {'V', "set_vfo", 1, false, false, Op::SetVfo},
    {'v', "get_vfo", 0, false, true, Op::GetVfo},
    {'T', "set_ptt", 1, true, false, Op::Refused},
    {'t', "get_ptt", 0, true, true, Op::GetPtt},
    {'E', "set_mem", 1, true, false, Op::Refused},
    {'e', "get_mem", 0, true, true, Op::Refused},
    {'H', "set_channel", 1, false, false, Op::Refused},
    {'h', "get_channel", 2, false, false, Op::Refused},
    {'B', "set_bank", 1, true, false, Op::Refused},
    {'_', "get_info", 0, false, true, Op::Refused},
    {'J', "set_rit", 1, true, false, Op::Refused},
    {'j', "get_rit", 0, true, true, Op::Refused},
    {'Z', "set_xit", 1, true, false, Op::Refused},
    {'z', "get_xit", 0, true, true, Op::Refused},
    {'Y', "set_ant", 2, true, false, Op::Refused},
    {'y', "get_ant", 1, false, true, Op::Refused},
    {0x87, "set_powerstat", 1, false, false, Op::Refused},
    {0x88, "get_powerstat", 0, false, true, Op::GetPowerstat},
    {0x89, "send_dtmf", 1, true, false, Op::Refused},
    {0x8a, "recv_dtmf", 0, true, true, Op::Refused},
    {'*', "reset", 1, true, false, Op::Refused},
    {'w', "send_cmd", -1, false, true, Op::Refused},
    {'W', "send_cmd_rx", 2, false, true, Op::Refused},
    {'b', "send_morse", -1, false, false, Op::Refused},
    {0xbb, "stop_morse", 0, true, false, Op::Refused},
    {0xbc, "wait_morse", 0, true, false, Op::Refused},
    {0x94, "send_voice_mem", 1, true, false, Op::Refused},
    {0x8b, "get_dcd", 0, true, true, Op::GetDcd},
    {0x8d, "set_twiddle", 1, false, false, Op::Refused},
    {0x8e, "get_twiddle", 0, false, true, Op::Refused},
    {0x97, "uplink", 1, false, false, Op::Refused},
    {0x95, "set_cache", 1, false, false, Op::Refused},
    {0x96, "get_cache", 0, false, true, Op::Refused},
    {'2', "power2mW", 3, false, true, Op::Refused},
    {'4', "mW2power", 3, false, true, Op::Refused},
    {'1', "dump_caps", 0, false, false, Op::DumpCaps},
    {'3', "dump_conf", 0, false, false, Op::Refused},
    {0x8f, "dump_state", 0, false, true, Op::DumpState},
    {0xf0, "chk_vfo", 0, false, false, Op::ChkVfo},
    {0xf2, "set_vfo_opt", 1, false, false, Op::SetVfoOpt},
    {0xf3, "get_vfo_info", 1, false, true, Op::GetVfoInfo},
    {0xf5, "get_rig_info", 0, false, true, Op::Refused},
    {0xf4, "get_vfo_list", 0, false, true, Op::Refused},
    {0xf6, "get_modes", 0, false, true, Op::Refused},
    {0xf7, "get_mode_bandwidths", 1, false, false, Op::Refused},
    {0xf8, "set_clock", 1, false, false, Op::Refused},
    {0xf9, "get_clock", 0, false, false, Op::Refused},
    {0xf1, "halt", 0, false, false, Op::Refused},
    {0x8c, "pause", 1, true, false, Op::Refused},
    {0x98, "password", 1, false, false, Op::Refused},
    // Gpredict's notices of a satellite's rise and set, sent as words.
    {0, "AOS", 0, false, false, Op::Pass},
    {0, "LOS", 0, false, false, Op::Pass},
};

const Command *findCommand(const QByteArray &word) {
    for (const Command &c : Commands) {
        if (word.startsWith('\\') ? word.mid(1) == c.name
                                  : (word.size() == 1 ? c.shortForm == (unsigned char)word[0]
                                                      : c.shortForm == 0 && word == c.name)) {
            return &c;
        }
    }
    return nullptr;
}

// The prefixes that ask for an answer in blocks, and the separator each
// puts between a block's parts.
char separatorOf(char prefix) {
    switch (prefix) {
    case '+':
        return '\n';
    case ';':
    case '|':
    case ',':
        return prefix;
    default:
        return 0;
    }
}

// Hamlib's VFO names, and those that name this receiver's one VFO.
constexpr const char *VfoNames[] = {"VFOA",  "VFOB", "VFOC", "currVFO", "VFO",   "MEM",
                                    "Main",  "Sub",  "TX",   "RX",      "MainA", "MainB",
                                    "MainC", "SubA", "SubB", "SubC"};
constexpr const char *OwnVfoNames[] = {"VFOA", "currVFO", "VFO", "Main"};

template <std::size_t N> bool isOneOf(const QByteArray &word, const char *const (&names)[N]) {
    for (const char *name : names) {
        if (word == name) {
            return true;
        }
    }
    return false;
}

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

// A frequency in Hz as rigctld reads it: a decimal number, not negative.
bool parseHz(const QByteArray &text, double &hz) {
    bool ok = false;
    hz = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(hz) && hz >= 0;
}

} // namespace

// What a command answers: its code, its values with their names, or a block
// of text of its own (dump_state, dump_caps).
struct RigctlSession::Reply {
    Error code = Ok;
    QList<std::pair<QByteArray, QByteArray>> values;
    QByteArray text;
    bool waits = false; // a set_freq that waits for its frame
};

bool RigctlHzToKHz(const QByteArray &text, std::int32_t &kHz) {
    double value = 0;
    if (!parseHz(text, value)) {
        return false;
    }
    const double rounded = std::round(value / 1000.0);
    if (rounded > double(std::numeric_limits<std::int32_t>::max())) {
        return false;
    }
    kHz = std::int32_t(rounded);
    return true;
}

std::int64_t RigctlReadBack::receiverHz(const Tuning &now) const {
    if (m_set && m_set->tuning == now) {
        return m_set->hz;
    }
    return (std::int64_t(now.vcoKHz) - now.ifKHz) * 1000;
}

QByteArray RigctlSession::feed(const QByteArray &bytes, qsizetype limit) {
    if (m_close || m_overflow) {
        return {};
    }
    m_buffer += bytes;
    return answer(limit);
}

std::optional<RigctlTuneRequest> RigctlSession::takeTuneRequest() {
    return std::exchange(m_request, std::nullopt);
}

bool RigctlSession::canAnswer() const {
    return !m_waiting && !m_close && !m_overflow &&
           (m_nextWord < m_words.size() || m_buffer.contains('\n'));
}

QByteArray RigctlSession::endTune(Error result, qsizetype limit) {
    if (!m_waiting) {
        return {};
    }
    m_waiting = false;
    m_request.reset();
    QByteArray out = std::exchange(m_waitHeader, {}) + report(result);
    return out + answer(limit > out.size() ? limit - out.size() : 0);
}

// Takes the next complete line from what was received; false when there is
// none (or it is too long, which ends the session).
bool RigctlSession::nextLine() {
    const qsizetype nl = m_buffer.indexOf('\n');
    if (nl < 0) {
        return false;
    }
    if (nl > MaxLineBytes) {
        m_overflow = true;
        return false;
    }
    const QByteArray line = m_buffer.left(nl).simplified();
    m_buffer.remove(0, nl + 1);
    m_words = line.isEmpty() ? QList<QByteArray>() : line.split(' ');
    m_nextWord = 0;
    m_lineHeld = nl + 1;
    return true;
}

QByteArray RigctlSession::answer(qsizetype limit) {
    QByteArray out;
    while (!m_waiting && !m_close && !m_overflow && out.size() < limit) {
        if (m_nextWord >= m_words.size()) {
            m_lineHeld = 0;
            if (!nextLine()) {
                break;
            }
            continue;
        }
        out += runOne();
    }
    if (m_nextWord >= m_words.size()) {
        m_lineHeld = 0;
    }
    // A line that never ends, or a client that keeps sending while its tune
    // waits, is not held without bound.
    if (!m_close && (m_waiting || !m_buffer.contains('\n')) && m_buffer.size() > MaxLineBytes) {
        m_overflow = true;
    }
    if (m_close || m_overflow) {
        m_buffer.clear();
        m_words.clear();
        m_nextWord = 0;
        m_lineHeld = 0;
    }
    return out;
}

// Answers the next command of the line being answered, with its VFO and
// arguments.
QByteArray RigctlSession::runOne() {
    QByteArray word = m_words.at(m_nextWord++);
    char separator = std::exchange(m_pendingSeparator, 0);
    if (word.startsWith('#')) { // a comment, to the end of the line
        m_nextWord = m_words.size();
        return {};
    }
    if (const char s = separatorOf(word.at(0))) {
        separator = s;
        word.remove(0, 1);
        if (word.isEmpty()) { // "+ f": the prefix is the next command's
            m_pendingSeparator = separator;
            return {};
        }
    }
    if (word == "q" || word == "Q") {
        m_close = true;
        return report(Ok);
    }
    const Command *command = findCommand(word);
    if (command == nullptr) {
        m_nextWord = m_words.size(); // its arguments are unknown
        const QByteArray name = word.startsWith('\\') ? word.mid(1) : word;
        return (separator != 0 ? name + ':' + separator : QByteArray()) + report(NotAvailable);
    }
    QByteArray vfo;
    if (command->vfo && m_nextWord < m_words.size() && isOneOf(m_words.at(m_nextWord), VfoNames)) {
        vfo = m_words.at(m_nextWord++);
    }
    QList<QByteArray> args;
    if (command->args < 0) {
        args << m_words.mid(m_nextWord).join(' ');
        m_nextWord = m_words.size();
    }
    for (int i = 0; i < command->args && m_nextWord < m_words.size(); ++i) {
        args << m_words.at(m_nextWord++);
    }
    return run(*command, separator, args, vfo);
}

QByteArray RigctlSession::run(const RigctlCommand &command, char separator,
                              const QList<QByteArray> &args, const QByteArray &vfo) {
    if (command.op == Op::ChkVfo) { // no header and no report, as rigctld answers it
        m_checked = true;
        return (separator != 0 ? "ChkVFO: " : "") + QByteArray::number(m_vfoMode ? 1 : 0) + '\n';
    }
    QByteArray header;
    if (separator != 0) {
        header = QByteArray(command.name) + ':';
        if (m_vfoMode && command.vfo) {
            header += ' ' + (vfo.isEmpty() ? QByteArray("currVFO") : vfo);
        }
        for (const QByteArray &arg : args) {
            header += ' ' + arg;
        }
        header += separator;
    }

    Reply r;
    if (qsizetype(args.size()) < std::max(command.args, 0) ||
        (!vfo.isEmpty() && !isOneOf(vfo, OwnVfoNames))) {
        r.code = InvalidArgument;
    } else if (!answers(command)) {
        r.code = NotAvailable;
    } else {
        const QByteArray arg = args.value(0);
        const QByteArray hzText = QByteArray::number(qlonglong(m_receiver.receiverHz()));
        const QByteArray mode = modeName(m_receiver.fmInput());
        switch (command.op) {
        case Op::SetFreq:
            r = setFrequency(arg);
            break;
        case Op::GetFreq:
            r.values = {{"Frequency", hzText}};
            break;
        case Op::GetMode:
            r.values = {{"Mode", mode}, {"Passband", "0"}};
            break;
        case Op::SetVfo:
            r.code = isOneOf(arg, OwnVfoNames) ? Ok : InvalidArgument;
            break;
        case Op::GetVfo:
            r.values = {{"VFO", "VFOA"}};
            break;
        case Op::GetPtt:
            r.values = {{"PTT", "0"}}; // a receiver never transmits
            break;
        case Op::GetSplitVfo:
            r.values = {{"Split", "0"}, {"TX VFO", "VFOA"}};
            break;
        case Op::GetDcd:
            // Refused before here when the receiver has no carrier input.
            if (const std::optional<bool> dcd = m_receiver.carrierDetected()) {
                r.values = {{"DCD", *dcd ? "1" : "0"}};
            } else {
                r.code = IoError;
            }
            break;
        case Op::GetPowerstat:
            r.values = {{"Power Status", "1"}}; // on while the program runs
            break;
        case Op::GetVfoInfo:
            if (isOneOf(arg, OwnVfoNames)) {
                r.values = {{"Freq", hzText},
                            {"Mode", mode},
                            {"Width", "0"},
                            {"Split", "0"},
                            {"SatMode", "0"}};
            } else {
                r.code = InvalidArgument;
            }
            break;
        case Op::DumpCaps:
            r.text = dumpCaps();
            break;
        case Op::DumpState:
            r.text = dumpState();
            break;
        case Op::SetVfoOpt: {
            bool ok = false;
            const int on = arg.toInt(&ok);
            if (ok) {
                m_vfoMode = on != 0;
            } else {
                r.code = InvalidArgument;
            }
            break;
        }
        case Op::Pass:
            break;
        case Op::ChkVfo:
        case Op::Refused:
            r.code = NotAvailable;
            break;
        }
    }
    if (r.waits) {
        m_waitHeader = header;
        return {};
    }

    if (separator == 0) {
        if (r.code != Ok) {
            return report(r.code);
        }
        QByteArray out = r.text;
        for (const auto &value : r.values) {
            out += value.second + '\n';
        }
        return command.reads ? out : out + report(Ok);
    }
    QByteArray out = header;
    if (r.code == Ok) {
        out += r.text;
        for (const auto &value : r.values) {
            out += value.first + ": " + value.second + separator;
        }
    }
    return out + report(r.code);
}

// A frequency the slider cannot hold is refused before anything is sent: the
// next refresh tick would pull the slider, and VcoKHz with it, back into its
// range, and the chip would keep a frequency nothing shows.
RigctlSession::Reply RigctlSession::setFrequency(const QByteArray &argument) {
    Reply r;
    double value = 0;
    std::int32_t kHz = 0;
    if (!parseHz(argument, value) || !RigctlHzToKHz(argument, kHz) ||
        !m_receiver.receiveRangeKHz().contains(kHz)) {
        r.code = InvalidArgument;
        return r;
    }
    m_waiting = true;
    // Read back as rigctld prints a frequency: the whole Hz of what was set.
    m_request = RigctlTuneRequest{kHz, std::int64_t(value)};
    r.waits = true;
    return r;
}

// The capabilities a client reads at connect (protocol version 1): a
// receive-only rig over the range the slider reaches at the current IF, in
// AM and FM, whole-kHz steps, no levels or functions. The key=value lines
// follow only for a client that asked \chk_vfo first, as rigctld has it:
// older clients read the state without them.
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
    state += "0\n0\n0\n0\n"                    // RIT, XIT, IF shift, announces
             "\n\n"                            // no preamp, no attenuator
             "0x0\n0x0\n0x0\n0x0\n0x0\n0x0\n"; // functions, levels, parms
    if (m_checked) {
        state += "vfo_ops=0x0\nptt_type=0x0\ntargetable_vfo=0x0\n"
                 "has_set_vfo=1\nhas_get_vfo=1\nhas_set_freq=1\nhas_get_freq=1\n"
                 "has_set_conf=0\nhas_get_conf=0\nhas_power2mW=0\nhas_mW2power=0\n"
                 "timeout=0\nrig_model=2\n"
                 "done\n";
    }
    return state;
}

// What the receiver can do, in the lines of Hamlib's capability dump that
// clients read ("Can get VFO:", "Can set Power Stat:", "Can send Morse:",
// "Can send Voice:" and the others), each answered for this receiver.
QByteArray RigctlSession::dumpCaps() const {
    const bool dcd = m_receiver.hasCarrierDetect();
    const ReceiverRange range = m_receiver.receiveRangeKHz();
    QByteArray caps = "Caps dump for model: 2\n"
                      "Model name:\tPLL Tuner\n"
                      "Mfg name:\tHome-built\n"
                      "Rig type:\tReceiver \n"
                      "PTT type:\tNone\n"
                      "DCD type:\t";
    caps += dcd ? "Rig capable\n" : "None\n";
    caps += "Port type:\tNetwork link\n"
            "Has targetable VFO: N\n"
            "Has async data support: N\n"
            "Preamp: None\n"
            "Attenuator: None\n"
            "CTCSS: None\n"
            "DCS: None\n"
            "Get functions: \n"
            "Set functions: \n"
            "Get level: \n"
            "Set level: \n"
            "Get parameters: \n"
            "Set parameters: \n"
            "Mode list: AM FM \n"
            "VFO list: VFOA \n"
            "VFO Ops: \n"
            "Scan Ops: \n"
            "Memories: None\n"
            "TX ranges #1 for PLL Tuner:\n"
            "RX ranges #1 for PLL Tuner:\n";
    if (!range.empty()) {
        caps += '\t' + QByteArray::number(qlonglong(range.firstKHz) * 1000) + " Hz - " +
                QByteArray::number(qlonglong(range.lastKHz) * 1000) +
                " Hz\n"
                "\t\tVFO list: VFOA \n"
                "\t\tMode list: AM FM \n";
    }
    caps += "Tuning steps:\n"
            "\t1.0000 kHz:   \tAM FM \n"
            "Filters:\n"
            "\tANY:   \tAM FM \n";
    // Each line names the command it tells of: Y when the session answers
    // it, N when it refuses it or has no such command.
    static constexpr std::pair<const char *, const char *> can[] = {
        {"Can set Conf", "set_conf"},
        {"Can get Conf", "get_conf"},
        {"Can set Frequency", "set_freq"},
        {"Can get Frequency", "get_freq"},
        {"Can set Mode", "set_mode"}, // the window's AM/FM selector sets it
        {"Can get Mode", "get_mode"},
        {"Can set VFO", "set_vfo"},
        {"Can get VFO", "get_vfo"},
        {"Can set PTT", "set_ptt"},
        {"Can get PTT", "get_ptt"},
        {"Can get DCD", "get_dcd"},
        {"Can set Repeater Duplex", "set_rptr_shift"},
        {"Can get Repeater Duplex", "get_rptr_shift"},
        {"Can set Repeater Offset", "set_rptr_offs"},
        {"Can get Repeater Offset", "get_rptr_offs"},
        {"Can set Split Freq", "set_split_freq"},
        {"Can get Split Freq", "get_split_freq"},
        {"Can set Split Mode", "set_split_mode"},
        {"Can get Split Mode", "get_split_mode"},
        {"Can set Split VFO", "set_split_vfo"},
        {"Can get Split VFO", "get_split_vfo"},
        {"Can set Tuning Step", "set_ts"},
        {"Can get Tuning Step", "get_ts"},
        {"Can set RIT", "set_rit"},
        {"Can get RIT", "get_rit"},
        {"Can set XIT", "set_xit"},
        {"Can get XIT", "get_xit"},
        {"Can set CTCSS", "set_ctcss_tone"},
        {"Can get CTCSS", "get_ctcss_tone"},
        {"Can set DCS", "set_dcs_code"},
        {"Can get DCS", "get_dcs_code"},
        {"Can set CTCSS Squelch", "set_ctcss_sql"},
        {"Can get CTCSS Squelch", "get_ctcss_sql"},
        {"Can set DCS Squelch", "set_dcs_sql"},
        {"Can get DCS Squelch", "get_dcs_sql"},
        {"Can set Power Stat", "set_powerstat"},
        {"Can get Power Stat", "get_powerstat"},
        {"Can Reset", "reset"},
        {"Can get Ant", "get_ant"},
        {"Can set Ant", "set_ant"},
        {"Can set Transceive", "set_trn"},
        {"Can get Transceive", "get_trn"},
        {"Can set Func", "set_func"},
        {"Can get Func", "get_func"},
        {"Can set Level", "set_level"},
        {"Can get Level", "get_level"},
        {"Can set Param", "set_parm"},
        {"Can get Param", "get_parm"},
        {"Can send DTMF", "send_dtmf"},
        {"Can recv DTMF", "recv_dtmf"},
        {"Can send Morse", "send_morse"},
        {"Can send Voice", "send_voice_mem"},
        {"Can decode Events", "decode_event"},
        {"Can set Bank", "set_bank"},
        {"Can set Mem", "set_mem"},
        {"Can get Mem", "get_mem"},
        {"Can set Channel", "set_channel"},
        {"Can get Channel", "get_channel"},
        {"Can ctl Mem/VFO", "vfo_op"},
        {"Can Scan", "scan"},
        {"Can get Info", "get_info"},
        {"Can get power2mW", "power2mW"},
        {"Can get mW2power", "mW2power"},
    };
    for (const auto &[what, name] : can) {
        const Command *command = findCommand(QByteArray("\\") + name);
        const bool yes = command != nullptr && answers(*command);
        caps += QByteArray(what) + ":\t" + (yes ? 'Y' : 'N') + '\n';
    }
    caps += "\nOverall backend warnings: 0   \n";
    return caps;
}

bool RigctlSession::answers(const RigctlCommand &command) const {
    switch (command.op) {
    case Op::Refused:
        return false;
    case Op::GetDcd:
        return m_receiver.hasCarrierDetect();
    default:
        return true;
    }
}
