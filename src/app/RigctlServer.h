// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Remote tuning: a rigctld-compatible listener on the loopback address, so
// that Hamlib clients set and read the receiver frequency. It knows no
// widget: it reads the tuner state and asks for a new frequency with
// newFrequency, which the window connects to its tuning path. Served from
// the window's event loop with non-blocking sockets; the signal is
// delivered directly, so a frame holds the event loop like a button click.
//
// Requests to tune are merged: those that arrive while a frame is out are
// read together once it is, and only the newest frequency goes out in the
// next frame. Each client that asked is answered when a frame carrying its
// frequency, or a newer one, is out, so a burst of requests costs at most
// two frames however many clients send.

#include "remote/RigctlProtocol.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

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
    using Session = std::shared_ptr<RigctlSession>; // lives as long as its socket

    void acceptClients();
    void serve(QTcpSocket *socket, const Session &session);
    void answer(QTcpSocket *socket, const Session &session, const QByteArray &reply);
    void sendNewest();

    ReceiverRange receiveRangeKHz() const override;
    std::int64_t receiverHz() const override;
    bool fmInput() const override;

    // A client whose set_freq waits for the next frame.
    struct Waiting {
        QPointer<QTcpSocket> socket;
        Session session;
    };

    QTcpServer *m_server;
    int m_clients = 0;
    std::optional<std::int32_t> m_newestVcoKHz; // for the next frame
    std::vector<Waiting> m_waiting;
    bool m_sendQueued = false;
};
