// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/RigctlServer.h"

#include "app/RigctlSockets.h"
#include "bus/PortChoice.h"
#include "chips/Lm7001.h"
#include "chips/Saa1057.h"
#include "core/HandlerEntry.h"
#include "tuner/TunerState.h"
#include "tuner/Tuning.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QTcpSocket>

#include <algorithm>
#include <chrono>
#include <utility>

namespace {

// What Qt reads ahead from a client: beyond it the client's bytes stay with
// the system, which stops the client when its own buffers are full.
constexpr qint64 ReadAheadBytes = 4 * RigctlSession::MaxLineBytes;

// The system tells when bytes arrived to its clock tick (1 to 10 ms):
// requests that arrived closer together count as arrived together, and the
// one read last as the newer.
constexpr std::int64_t ArrivalResolutionNs = 10'000'000;

// The first wait after the system had no descriptor for a new connection,
// doubled at each failure up to the longest.
constexpr int FirstBackOffMs = 50;
constexpr int LongestBackOffMs = 1000;

std::int64_t nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

RigctlReadBack::Tuning currentTuning() {
    return {TunerState.VcoKHz, TunerState.IfKHz, TunerState.TuningCount};
}

// Since the first server was made, in ms: when a client was last heard of.
qint64 elapsedMs() {
    static const QElapsedTimer started = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return started.elapsed();
}

} // namespace

struct RigctlServer::Client {
    Client(quint64 id, QTcpSocket *socket, RigctlReceiver &receiver)
        : id(id), socket(socket), session(receiver) {}

    quint64 id;
    QTcpSocket *socket; // a child of the server, deleted with the client
    RigctlSession session;
    qint64 lastActivityMs = 0;
    bool gone = false; // disconnected or dropped; removed from the next event on
};

bool RigctlServer::Request::newerThan(const Request &other) const {
    if (arrivalNs > other.arrivalNs + ArrivalResolutionNs) {
        return true;
    }
    if (other.arrivalNs > arrivalNs + ArrivalResolutionNs) {
        return false;
    }
    return order > other.order;
}

RigctlServer::RigctlServer(Bus &bus, QObject *parent)
    : QObject(parent), m_bus(bus), m_server(new QTcpServer(this)) {
    m_acceptBackOff.setSingleShot(true);
    connect(&m_acceptBackOff, &QTimer::timeout, this, HandlerSlot([this] {
        if (m_acceptNotifier) {
            m_acceptNotifier->setEnabled(true);
        }
    }));
    setIdleTimeout(IdleTimeoutMs);
    connect(&m_idleCheck, &QTimer::timeout, this,
            HandlerSlot(this, &RigctlServer::closeIdleClients));
}

RigctlServer::~RigctlServer() {
    // The sockets go first, without a word to this half-destroyed server.
    delete m_acceptNotifier;
    for (auto &[id, client] : m_clients) {
        client->socket->disconnect(this);
        delete client->socket;
    }
}

bool RigctlServer::listen(quint16 port, QString *error) {
    if (!m_server->listen(QHostAddress::LocalHost, port)) {
        if (error) {
            *error = QStringLiteral("Cannot listen for rigctl clients on 127.0.0.1:%1: %2")
                         .arg(port)
                         .arg(m_server->errorString());
        }
        return false;
    }
    // Connections are taken here, not by Qt, which retries at once when the
    // system has no descriptor for one.
    m_server->pauseAccepting();
    m_acceptNotifier =
        new QSocketNotifier(m_server->socketDescriptor(), QSocketNotifier::Read, this);
    connect(m_acceptNotifier, &QSocketNotifier::activated, this,
            HandlerSlot(this, &RigctlServer::acceptClients));
    return true;
}

quint16 RigctlServer::serverPort() const {
    return m_server->serverPort();
}

void RigctlServer::setIdleTimeout(int ms) {
    m_idleTimeoutMs = ms;
    m_idleCheck.setInterval(std::clamp(ms / 4, 10, 60 * 1000));
}

void RigctlServer::acceptClients() {
    for (;;) {
        const AcceptedConnection a = AcceptConnection(m_server->socketDescriptor());
        switch (a.result) {
        case AcceptedConnection::NoneWaiting:
            m_backOffMs = 0;
            return;
        case AcceptedConnection::Lost:
            continue;
        case AcceptedConnection::OutOfDescriptors:
            backOff();
            return;
        case AcceptedConnection::Accepted:
            // Refused at once: the client reads the end of the stream
            // instead of waiting unanswered.
            if (clientCount() >= MaxClients || a.nearDescriptorLimit) {
                CloseConnection(a.descriptor);
            } else {
                addClient(a.descriptor);
            }
            continue;
        }
    }
}

// The connections stay queued with the system until a descriptor is free
// again; asked again after a wait, not at once.
void RigctlServer::backOff() {
    m_acceptNotifier->setEnabled(false);
    m_backOffMs = m_backOffMs == 0 ? FirstBackOffMs : std::min(2 * m_backOffMs, LongestBackOffMs);
    m_acceptBackOff.start(m_backOffMs);
}

void RigctlServer::addClient(qintptr descriptor) {
    auto *socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        CloseConnection(descriptor);
        return;
    }
    socket->setReadBufferSize(ReadAheadBytes);
    const quint64 id = m_nextClientId++;
    auto client = std::make_unique<Client>(id, socket, static_cast<RigctlReceiver &>(*this));
    client->lastActivityMs = elapsedMs();
    m_clients.emplace(id, std::move(client));
    connect(socket, &QTcpSocket::readyRead, this, HandlerSlot([this, id] { serve(id); }));
    // The client took answers: what waited for room is answered now.
    connect(socket, &QTcpSocket::bytesWritten, this, HandlerSlot([this, id] {
                if (const auto it = m_clients.find(id); it != m_clients.end()) {
                    it->second->lastActivityMs = elapsedMs();
                }
                serve(id);
            }));
    connect(socket, &QTcpSocket::disconnected, this, HandlerSlot([this, id] {
                if (const auto it = m_clients.find(id); it != m_clients.end()) {
                    it->second->gone = true;
                }
                // Not now: the socket may be inside one of its own calls.
                QMetaObject::invokeMethod(
                    this, [this, id] { removeClient(id); }, Qt::QueuedConnection);
            }));
    if (!m_idleCheck.isActive()) {
        m_idleCheck.start();
    }
    serve(id); // bytes that came with the connection
}

void RigctlServer::removeClient(quint64 id) {
    const auto it = m_clients.find(id);
    if (it == m_clients.end()) {
        return;
    }
    it->second->socket->disconnect(this);
    it->second->socket->deleteLater();
    m_clients.erase(it);
    if (m_clients.empty()) {
        m_idleCheck.stop();
    }
}

// Answers what the client sent, as far as it takes its answers: while more
// than MaxQueuedAnswerBytes wait for it, nothing more is read from it, and
// the system holds its bytes back. A set_freq waits for its frame, and the
// client's later commands with it.
void RigctlServer::serve(quint64 id) {
    const auto it = m_clients.find(id);
    if (it == m_clients.end()) {
        return;
    }
    Client &c = *it->second;
    QTcpSocket *socket = c.socket;
    while (!c.gone) {
        if (c.session.overflowed()) { // a line that never ends is not served
            c.gone = true;
            socket->abort();
            return;
        }
        if (c.session.closeRequested()) {
            socket->disconnectFromHost();
            return;
        }
        if (c.session.waitingForTune()) {
            return;
        }
        const qsizetype room = MaxQueuedAnswerBytes - socket->bytesToWrite();
        if (room <= 0) {
            return;
        }
        if (c.session.canAnswer()) {
            write(c, c.session.answer(room));
            takeRequest(c, nowNs()); // from a command held until now
            continue;
        }
        if (socket->bytesAvailable() <= 0) {
            return;
        }
        const std::int64_t arrivalNs = LastArrivalNs(socket->socketDescriptor()).value_or(nowNs());
        const QByteArray bytes =
            socket->read(RigctlSession::MaxLineBytes + 1 - c.session.heldBytes());
        c.lastActivityMs = elapsedMs();
        write(c, c.session.feed(bytes, room));
        takeRequest(c, arrivalNs);
    }
}

void RigctlServer::write(Client &client, const QByteArray &reply) {
    if (!reply.isEmpty()) {
        client.socket->write(reply);
        client.socket->flush(); // now: a frame sent next may hold the event loop
    }
}

void RigctlServer::takeRequest(Client &client, std::int64_t arrivalNs) {
    const std::optional<RigctlTuneRequest> tune = client.session.takeTuneRequest();
    if (!tune) {
        return;
    }
    const Request request{*tune, arrivalNs, ++m_readOrder};
    if (m_inFlight && !request.newerThan(m_inFlight->newest)) {
        // Older than the frame that is out: that one answers it.
        m_inFlight->clients.push_back(client.id);
        return;
    }
    if (!m_next) {
        m_next = Tune{request, {client.id}};
    } else {
        if (request.newerThan(m_next->newest)) {
            m_next->newest = request;
        }
        m_next->clients.push_back(client.id);
    }
    scheduleSend();
}

// The next frame is asked for from the event loop, once the clients whose
// bytes came in together have all been read.
void RigctlServer::scheduleSend() {
    if (m_next && !m_inFlight && !m_sendQueued) {
        m_sendQueued = true;
        QMetaObject::invokeMethod(this, &RigctlServer::sendNext, Qt::QueuedConnection);
    }
}

void RigctlServer::sendNext() {
    m_sendQueued = false;
    if (m_inFlight || !m_next) {
        return;
    }
    Tune tune = *std::exchange(m_next, std::nullopt);
    // The range was checked when each request came in; the chip or the IF
    // may have changed since, and the window's handler would refuse the VCO.
    const std::int32_t receiverKHz = tune.newest.tune.receiverKHz;
    if (!receiveRangeKHz().contains(receiverKHz)) {
        endTunes(tune.clients, RigctlSession::InvalidArgument);
        return;
    }
    tune.vcoKHz = receiverKHz + TunerState.IfKHz; // within the slider's range: no overflow
    m_inFlight = std::move(tune);
    m_emitting = true;
    emit newFrequency(m_inFlight->vcoKHz);
    m_emitting = false;
    // The window's handler has run: the tuner state shows the tuning it
    // made, which get_freq reads back as the frequency set.
    if (m_inFlight) {
        const RigctlReadBack::Tuning now = currentTuning();
        if (now.vcoKHz == m_inFlight->vcoKHz) {
            m_readBack.remember(m_inFlight->newest.tune.hz, now);
            m_inFlight->readBack = true;
        }
    }
    if (const std::optional<bool> done = std::exchange(m_doneWhileEmitting, std::nullopt)) {
        finishTune(*done);
    }
}

void RigctlServer::tuningDone(bool reachedChip) {
    if (!m_inFlight) {
        return;
    }
    if (m_emitting) { // the frame went out inside the handler: finished once it has returned
        m_doneWhileEmitting = reachedChip;
        return;
    }
    finishTune(reachedChip);
}

void RigctlServer::finishTune(bool reachedChip) {
    const Tune tune = *std::exchange(m_inFlight, std::nullopt);
    if (!reachedChip && tune.readBack) {
        m_readBack.forget(); // the receiver does not sit on this tuning
    }
    endTunes(tune.clients, reachedChip ? RigctlSession::Ok : RigctlSession::IoError);
}

// Answers the clients that waited for a frame, then what each of them sent
// meanwhile; then the next frame, if requests wait for one.
void RigctlServer::endTunes(const std::vector<quint64> &clients, RigctlSession::Error result) {
    for (quint64 id : clients) {
        if (const auto it = m_clients.find(id); it != m_clients.end() && !it->second->gone) {
            Client &c = *it->second;
            write(c, c.session.endTune(result, MaxQueuedAnswerBytes - c.socket->bytesToWrite()));
            serve(id);
        }
    }
    scheduleSend();
}

void RigctlServer::closeIdleClients() {
    const qint64 now = elapsedMs();
    for (auto &[id, client] : m_clients) {
        if (!client->gone && !client->session.waitingForTune() &&
            now - client->lastActivityMs > m_idleTimeoutMs) {
            client->gone = true;
            client->socket->abort();
        }
    }
}

ReceiverRange RigctlServer::receiveRangeKHz() const {
    return ReceiverRangeForIf(TunerState.IfKHz, SelectedChip());
}

std::int64_t RigctlServer::receiverHz() const {
    return m_readBack.receiverHz(currentTuning());
}

bool RigctlServer::fmInput() const {
    if (TunerState.LmSelected) {
        return Lm7001::isSet(std::uint32_t(TunerState.LmControlWord), Lm7001::S);
    }
    return Saa1057::isSet(std::uint32_t(TunerState.SaaWordB), Saa1057::FM);
}

bool RigctlServer::hasCarrierDetect() const {
    return m_bus.carrierLine().chosen();
}

std::optional<bool> RigctlServer::carrierDetected() const {
    switch (m_bus.readCarrier()) {
    case CarrierState::Present:
        return true;
    case CarrierState::Absent:
    case CarrierState::NoLine:
        return false;
    case CarrierState::Unreadable:
        break;
    }
    return std::nullopt;
}
