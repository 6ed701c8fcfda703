// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/RigctlServer.h"

#include "chips/Lm7001.h"
#include "chips/Saa1057.h"
#include "core/HandlerEntry.h"
#include "tuner/TunerState.h"
#include "tuner/Tuning.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <utility>

RigctlServer::RigctlServer(QObject *parent) : QObject(parent), m_server(new QTcpServer(this)) {
    connect(m_server, &QTcpServer::newConnection, this,
            HandlerSlot(this, &RigctlServer::acceptClients));
}

RigctlServer::~RigctlServer() = default;

bool RigctlServer::listen(quint16 port, QString *error) {
    if (m_server->listen(QHostAddress::LocalHost, port)) {
        return true;
    }
    if (error) {
        *error = QStringLiteral("Cannot listen for rigctl clients on 127.0.0.1:%1: %2")
                     .arg(port)
                     .arg(m_server->errorString());
    }
    return false;
}

quint16 RigctlServer::serverPort() const {
    return m_server->serverPort();
}

void RigctlServer::acceptClients() {
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        ++m_clients;
        auto session = std::make_shared<RigctlSession>(static_cast<RigctlReceiver &>(*this));
        connect(socket, &QTcpSocket::readyRead, this,
                HandlerSlot([this, socket, session] { serve(socket, session); }));
        connect(socket, &QTcpSocket::disconnected, this, HandlerSlot([this, socket] {
                    --m_clients;
                    socket->deleteLater();
                }));
        serve(socket, session); // bytes that came with the connection
    }
}

void RigctlServer::serve(QTcpSocket *socket, const Session &session) {
    answer(socket, session, session->feed(socket->readAll()));
}

// Writes a reply. A set_freq the session stopped at waits for the next
// frame, which carries the newest frequency asked for by then.
void RigctlServer::answer(QTcpSocket *socket, const Session &session, const QByteArray &reply) {
    if (!reply.isEmpty()) {
        socket->write(reply);
        socket->flush(); // now: a frame sent next would hold it back until it is out
    }
    if (session->overflowed()) {
        socket->abort(); // a client that sends no line ends is not served
        return;
    }
    if (session->closeRequested()) {
        socket->disconnectFromHost();
        return;
    }
    if (const std::optional<RigctlTuneRequest> request = session->takeTuneRequest()) {
        // Within the receive range: no overflow.
        m_newestVcoKHz = VcoForReceiver(request->receiverKHz);
        m_waiting.push_back({socket, session});
        if (!m_sendQueued) {
            m_sendQueued = true;
            QMetaObject::invokeMethod(this, &RigctlServer::sendNewest, Qt::QueuedConnection);
        }
    }
}

void RigctlServer::sendNewest() {
    // Requests that came in while the last frame was out may not have been
    // read yet, their sockets' turn being after this call: read them now, so
    // that they join this frame instead of each waiting for one of its own.
    for (QTcpSocket *socket : m_server->findChildren<QTcpSocket *>()) {
        if (socket->state() == QAbstractSocket::ConnectedState) {
            socket->waitForReadyRead(0);
        }
    }
    m_sendQueued = false;
    if (!m_newestVcoKHz) {
        return;
    }
    const std::int32_t vco = *std::exchange(m_newestVcoKHz, std::nullopt);
    const std::vector<Waiting> answered = std::exchange(m_waiting, {});
    // The range was checked when each request came in; the chip may have
    // been changed since, and the window's handler would refuse the value.
    const bool fits = receiveRangeKHz().contains(std::int64_t(vco) - TunerState.IfKHz);
    if (fits) {
        emit newFrequency(vco); // the frame; the event loop waits until it is out
    }
    for (const Waiting &w : answered) {
        if (w.socket && w.socket->state() == QAbstractSocket::ConnectedState) {
            answer(w.socket, w.session, fits ? w.session->tuned() : w.session->refused());
        }
    }
}

ReceiverRange RigctlServer::receiveRangeKHz() const {
    return ReceiverRangeForIf(TunerState.IfKHz, SelectedChip());
}

std::int64_t RigctlServer::receiverHz() const {
    return (std::int64_t(TunerState.VcoKHz) - TunerState.IfKHz) * 1000;
}

bool RigctlServer::fmInput() const {
    if (TunerState.LmSelected) {
        return Lm7001::isSet(std::uint32_t(TunerState.LmControlWord), Lm7001::S);
    }
    return Saa1057::isSet(std::uint32_t(TunerState.SaaWordB), Saa1057::FM);
}
