// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Remote tuning: a rigctld-compatible listener on the loopback address, so
// that Hamlib clients, and programs that speak its protocol themselves, set
// and read the receiver frequency. It knows no widget: it reads the tuner
// state, asks for a tuning with newFrequency, which the window connects to
// its tuning path, and learns through tuningDone when the frame carrying it
// is out. Served from the window's event loop with non-blocking sockets; it
// does not rely on a frame holding that loop or not.
//
// Requests to tune are merged: one frame is out at a time, and those that
// arrive meanwhile wait; only the newest of them, by when it reached this
// computer, whichever connection it came on, goes out in the next frame.
// Each client that asked is answered when a frame carrying its frequency, or
// a newer one, is out, so a burst of requests costs at most two frames
// however many clients send. While the receiver sits on the tuning a request
// produced, get_freq reads the frequency that request set, to the hertz.
//
// No client can exhaust the program: the server stops reading from a client
// whose answers pile up unread, serves at most MaxClients connections and
// refuses more (they are closed at once), drops a connection idle for
// IdleTimeoutMs, and waits a moment when the system has no descriptor left
// for a new connection instead of retrying at once.

#include "link/Bus.h"
#include "remote/RigctlProtocol.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QSocketNotifier;
class QTcpServer;
class QTcpSocket;

class RigctlServer : public QObject, private RigctlReceiver {
    Q_OBJECT

  public:
    static constexpr quint16 DefaultPort = 4532; // rigctld's
    static constexpr int MaxClients = 32;
    // Answers queued for a client that does not read them, beyond which
    // nothing more is read from it.
    static constexpr qsizetype MaxQueuedAnswerBytes = 64 * 1024;
    // A connection that neither sends nor takes answers this long is closed.
    static constexpr int IdleTimeoutMs = 15 * 60 * 1000;

    // Reads the carrier line of bus's port.
    explicit RigctlServer(Bus &bus, QObject *parent = nullptr);
    ~RigctlServer() override;

    // Listens on 127.0.0.1 only; port 0 picks a free one. False with the
    // reason when the port is taken.
    bool listen(quint16 port, QString *error = nullptr);
    quint16 serverPort() const;
    int clientCount() const { return int(m_clients.size()); }
    // For tests: a shorter idle timeout.
    void setIdleTimeout(int ms);

  public slots:
    // The frame carrying the last newFrequency is out (reachedChip), or it
    // failed: the clients that waited for it are answered "RPRT 0", or
    // "RPRT -6" (Hamlib's EIO).
    void tuningDone(bool reachedChip);

  signals:
    // A client set the receiver frequency: tune the VCO to vcoKHz (the
    // receiver plus the IF) as a memory button would, then call tuningDone.
    void newFrequency(std::int32_t vcoKHz);

  private:
    struct Client;
    // A set_freq read from a client: its frequency, when its bytes arrived,
    // and the order it was read in, for requests that arrived together.
    struct Request {
        RigctlTuneRequest tune;
        std::int64_t arrivalNs = 0;
        quint64 order = 0;
        bool newerThan(const Request &other) const;
    };
    // The newest of the requests merged for one frame, and the clients
    // waiting for that frame.
    struct Tune {
        Request newest;
        std::vector<quint64> clients;
        std::int32_t vcoKHz = 0; // once asked for
        bool readBack = false;   // the read-back is this tuning's
    };

    void acceptClients();
    void backOff();
    void addClient(qintptr descriptor);
    void removeClient(quint64 id);
    void serve(quint64 id);
    void write(Client &client, const QByteArray &reply);
    void takeRequest(Client &client, std::int64_t arrivalNs);
    void scheduleSend();
    void sendNext();
    void finishTune(bool reachedChip);
    void endTunes(const std::vector<quint64> &clients, RigctlSession::Error result);
    void closeIdleClients();

    ReceiverRange receiveRangeKHz() const override;
    std::int64_t receiverHz() const override;
    bool fmInput() const override;
    // The carrier line of the port in use (Port ▸ Carrier line…, --carrier).
    bool hasCarrierDetect() const override;
    std::optional<bool> carrierDetected() const override;

    Bus &m_bus;
    QTcpServer *m_server;
    QSocketNotifier *m_acceptNotifier = nullptr;
    QTimer m_acceptBackOff;
    int m_backOffMs = 0;
    QTimer m_idleCheck;
    int m_idleTimeoutMs = IdleTimeoutMs;

    std::map<quint64, std::unique_ptr<Client>> m_clients;
    quint64 m_nextClientId = 1;
    quint64 m_readOrder = 0;

    std::optional<Tune> m_next;     // merged requests, for the next frame
    std::optional<Tune> m_inFlight; // asked for with newFrequency, not done yet
    bool m_sendQueued = false;
    bool m_emitting = false;
    std::optional<bool> m_doneWhileEmitting; // tuningDone from within newFrequency
    RigctlReadBack m_readBack;
};
