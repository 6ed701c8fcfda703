// SPDX-License-Identifier: GPL-3.0-or-later

// A burst of rigctl requests at the design's clock: six clients each send
// "F" 20 ms after the one before, as a satellite program's Doppler updates
// from several programs would. The first request's frame holds the event
// loop; the other five arrive while it is out. Reported: how long the last
// client waits for its answer from the first request, in frames (the mean
// length of the frames the burst sent, timed around the window's handler),
// and how many frames went out.
//
// The window, its refresh and the rigctl server run on this program's one
// event-loop thread over the simulated bus on the real clock, as with
// --simulate --rigctl. The clients stand for other programs: they run on a
// thread of their own with plain sockets, so that they keep sending while a
// frame holds the event loop.
#include "Summary.h"
#include "app/Form1.h"
#include "app/RigctlServer.h"
#include "bus/Port.h"
#include "bus/SimulatedBus.h"
#include "core/HandlerEntry.h"

#include <QApplication>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int Clients = 6;
constexpr auto Apart = std::chrono::milliseconds(20);

double msSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

int connectTo(quint16 port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0) {
        std::perror("bench_rigctl: connect");
        std::exit(2);
    }
    return fd;
}

void send(int fd, const std::string &line) {
    if (::send(fd, line.data(), line.size(), 0) != ssize_t(line.size())) {
        std::perror("bench_rigctl: send");
        std::exit(2);
    }
}

// Reads one answer line (blocking).
std::string readLine(int fd) {
    std::string line;
    char c = 0;
    while (::recv(fd, &c, 1, 0) == 1 && c != '\n') {
        line += c;
    }
    return line;
}

struct Results {
    Clock::time_point burstStart;
    double aloneMs = 0;                     // one request, no other waiting
    std::array<double, Clients> answerMs{}; // each client of the burst, from the first send
    std::array<std::string, Clients> answers;
    std::string finalHz;
    int framesInBurst = 0;
};

void runClients(quint16 port, Results &r) {
    std::array<int, Clients> fd{};
    for (int &f : fd) {
        f = connectTo(port);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300)); // accepted, ticks run

    auto t0 = Clock::now();
    send(fd[0], "F 900000\n");
    if (readLine(fd[0]) != "RPRT 0") {
        std::fprintf(stderr, "bench_rigctl: the single request was refused\n");
        std::exit(2);
    }
    r.aloneMs = msSince(t0);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    // The burst; then the answers as they come.
    t0 = Clock::now();
    r.burstStart = t0;
    for (int i = 0; i < Clients; ++i) {
        std::this_thread::sleep_until(t0 + i * Apart);
        send(fd[i], "F " + std::to_string((1000 + 100 * i) * 1000) + "\n");
    }
    std::array<pollfd, Clients> waiting{};
    for (int i = 0; i < Clients; ++i) {
        waiting[i] = {fd[i], POLLIN, 0};
    }
    for (int left = Clients; left > 0;) {
        if (::poll(waiting.data(), waiting.size(), -1) < 0) {
            std::perror("bench_rigctl: poll");
            std::exit(2);
        }
        for (int i = 0; i < Clients; ++i) {
            if (waiting[i].fd >= 0 && (waiting[i].revents & (POLLIN | POLLHUP | POLLERR))) {
                r.answerMs[i] = msSince(t0);
                r.answers[i] = readLine(fd[i]);
                waiting[i].fd = -1; // ignored by poll from now on
                --left;
            }
        }
    }
    send(fd[0], "f\n");
    r.finalHz = readLine(fd[0]);
    for (int f : fd) {
        ::close(f);
    }
}

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    InstallBus(std::make_unique<SimulatedBus>(), std::make_unique<RealClock>());
    TForm1 form;
    RigctlServer server(&form);
    // Each frame's start and end, on either side of the window's handler;
    // kept on this thread only.
    std::vector<std::pair<Clock::time_point, Clock::time_point>> frames;
    QObject::connect(&server, &RigctlServer::newFrequency, &form, [&frames] {
        frames.push_back({Clock::now(), {}});
    });
    QObject::connect(&server, &RigctlServer::newFrequency, &form, [&server, &form](std::int32_t v) {
        server.tuningDone(RunHandler([&] { form.setNewFrequency(v); }));
    });
    QObject::connect(&server, &RigctlServer::newFrequency, &form,
                     [&frames] { frames.back().second = Clock::now(); });
    QString error;
    if (!server.listen(0, &error)) {
        std::fprintf(stderr, "bench_rigctl: %s\n", qPrintable(error));
        return 2;
    }

    Results r;
    std::thread clients([&] {
        runClients(server.serverPort(), r);
        QMetaObject::invokeMethod(&app, &QCoreApplication::quit, Qt::QueuedConnection);
    });
    app.exec();
    clients.join();

    // The first frame was the single request's; the burst's follow. Their
    // mean length is the unit of the answers' waits.
    auto ms = [](Clock::time_point a, Clock::time_point b) {
        return std::chrono::duration<double, std::milli>(b - a).count();
    };
    double frameMs = 0;
    std::printf("one request alone answered after %.0f ms\n", r.aloneMs);
    for (std::size_t k = 1; k < frames.size(); ++k) {
        const double length = ms(frames[k].first, frames[k].second);
        frameMs += length / double(frames.size() - 1);
        std::printf("burst frame %zu: %7.0f to %7.0f ms (%.0f ms)\n", k,
                    ms(r.burstStart, frames[k].first), ms(r.burstStart, frames[k].second), length);
    }
    r.framesInBurst = int(frames.size()) - 1;
    for (int i = 0; i < Clients; ++i) {
        std::printf("client %d (sent at %3d ms): %-8s after %7.0f ms = %.2f frames\n", i + 1,
                    i * int(Apart.count()), r.answers[i].c_str(), r.answerMs[i],
                    r.answerMs[i] / frameMs);
    }
    const double last = *std::max_element(r.answerMs.begin(), r.answerMs.end());
    const std::string newest = std::to_string((1000 + 100 * (Clients - 1)) * 1000);
    std::printf("frames sent for the burst: %d; tuner ends on %s Hz (newest %s)\n", r.framesInBurst,
                r.finalHz.c_str(), newest.c_str());
    SummaryRow("rigctl burst of 6 F requests 20 ms apart, design clock: last answer", "<= 2 frames",
               "%.2f frames (%.0f ms; mean frame %.0f ms; %d frames sent%s)", last / frameMs, last,
               frameMs, r.framesInBurst, r.finalHz == newest ? "" : "; NOT on the newest");
    return r.finalHz == newest ? 0 : 1;
}
