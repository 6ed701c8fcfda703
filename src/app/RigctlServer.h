// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Remote tuning: a rigctld-compatible listener on the loopback address, so
// that Hamlib clients set and read the receiver frequency. It knows no
// widget: it reads the tuner state and asks for a new frequency with
// newFrequency, which the window connects to its tuning path. Served from
// the window's event loop with non-blocking sockets; the signal is
// delivered directly, so a request that tunes runs its frame inside the
// socket's handler, like a button click, and the next request waits until
// the frame is out.

#include "remote/RigctlProtocol.h"

#include <QObject>
#include <QString>

class QTcpServer;
class QTcpSocket;

class RigctlServer : public QObject, private RigctlReceiver {
    Q_OBJECT

  public:
    static constexpr quint16 DefaultPort = 4532; // rigctld's

    explicit RigctlServer(QObject *parent = nullptr);
    ~RigctlServer() override;

    // Listens on 127.0.0.1 only; port 0 picks a free one. False with the
    // reason when the port is taken.
    bool listen(quint16 port, QString *error = nullptr);
    quint16 serverPort() const;
    int clientCount() const { return m_clients; }

  signals:
    // A client set the receiver frequency: tune the VCO to vcoKHz (the
    // receiver plus the IF) as a memory button would.
    void newFrequency(std::int32_t vcoKHz);

  private:
    void acceptClients();
    void serve(QTcpSocket *socket, RigctlSession *session);

    bool tuneReceiverKHz(std::int32_t kHz) override;
    std::int64_t receiverHz() const override;
    bool fmInput() const override;

    QTcpServer *m_server;
    int m_clients = 0;
};
