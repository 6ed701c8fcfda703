#include "app/RigctlServer.h"

#include "chips/Lm7001.h"
#include "chips/Saa1057.h"
#include "core/Checked.h"
#include "core/HandlerEntry.h"
#include "tuner/TunerState.h"
#include "tuner/Tuning.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>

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
        // The session lives as long as its socket.
        auto session = std::make_shared<RigctlSession>(static_cast<RigctlReceiver &>(*this));
        connect(socket, &QTcpSocket::readyRead, this,
                HandlerSlot([this, socket, session] { serve(socket, session.get()); }));
        connect(socket, &QTcpSocket::disconnected, this, HandlerSlot([this, socket] {
                    --m_clients;
                    socket->deleteLater();
                }));
        serve(socket, session.get()); // bytes that came with the connection
    }
}

void RigctlServer::serve(QTcpSocket *socket, RigctlSession *session) {
    const QByteArray reply = session->feed(socket->readAll());
    if (!reply.isEmpty()) {
        socket->write(reply);
    }
    if (session->overflowed()) {
        socket->abort(); // a client that sends no line ends is not served
    } else if (session->closeRequested()) {
        socket->disconnectFromHost();
    }
}

bool RigctlServer::tuneReceiverKHz(std::int32_t kHz) {
    std::int32_t vco = 0;
    try {
        vco = VcoForReceiver(kHz);
    } catch (const HandlerError &) {
        return false; // told to the client; no box on the desk for a remote request
    }
    emit newFrequency(vco);
    return true;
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
