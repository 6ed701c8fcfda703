#pragma once
// Remote tuning: a rigctld-compatible listener on the loopback address, so
// that Hamlib clients set and read the receiver frequency. Served from the
// window's event loop with non-blocking sockets; a request that tunes runs
// its frame inside the socket's handler, like a button click, so the next
// request waits until the frame is out.

#include "remote/RigctlProtocol.h"

#include <QObject>
#include <QString>

class QTcpServer;
class QTcpSocket;
class TForm1;

class RigctlServer : public QObject, private RigctlReceiver {
    Q_OBJECT

  public:
    static constexpr quint16 DefaultPort = 4532; // rigctld's

    explicit RigctlServer(TForm1 *form, QObject *parent = nullptr);
    ~RigctlServer() override;

    // Listens on 127.0.0.1 only; port 0 picks a free one. False with the
    // reason when the port is taken.
    bool listen(quint16 port, QString *error = nullptr);
    quint16 serverPort() const;
    int clientCount() const { return m_clients; }

  private:
    void acceptClients();
    void serve(QTcpSocket *socket, RigctlSession *session);

    bool tuneReceiverKHz(std::int32_t kHz) override;
    std::int64_t receiverHz() const override;
    bool fmInput() const override;

    TForm1 *m_form;
    QTcpServer *m_server;
    int m_clients = 0;
};

// Entry point for --rigctl [PORT]: serves rigctl clients until the program
// ends. Null with the reason when the port cannot be had.
RigctlServer *StartRigctl(TForm1 *form, quint16 port, QString *error);
