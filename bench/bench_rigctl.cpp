// SPDX-License-Identifier: GPL-3.0-or-later

// The rigctl server under load, in three parts.
//
// A burst of requests at the design's clock: six clients each send "F" 20 ms
// after the one before, as a satellite program's Doppler updates from several
// programs would. The first request's frame goes out on the frame player's
// thread; the other five arrive while it is out. Reported: how long the last
// client waits for its answer from the first request, in frames (the mean
// length of the frames the burst sent, from the window's handler to the end
// the player reports), how many frames went out, and whether the tuner ended
// on the newest request. The window, its refresh and the rigctl server run
// on this program's event-loop thread over the simulated bus on the real
// clock, its frames on the player's, and the server answers a client once
// the player reports its frame out, as with --simulate --rigctl. The clients
// stand for other programs: they run on a thread of their own with plain
// sockets.
//
// A client that sends and never reads: 32 MB of "f" requests, sent as fast
// as the program takes them, to the program itself (plltuner --simulate
// --rigctl in a process of its own). Reported: how much the program grew
// (its peak resident memory over what it had before), how much of the 32 MB
// it took before it stopped reading, and whether another client was served
// meanwhile.
//
// A hundred connections at a limit of 64 descriptors, to the program in a
// process of its own with that limit: the CPU time the program spends per
// second while they stay open, and whether it serves a client again once
// they have closed.
#include "Summary.h"
#include "app/Form1.h"
#include "app/RigctlServer.h"
#include "bus/FramePlayer.h"
#include "bus/Port.h"
#include "bus/SimulatedBus.h"
#include "core/HandlerEntry.h"
#include "link/Bus.h"

#include <QApplication>

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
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

// ---- The program in a process of its own.

// Another binary may stand in (the figures of an older build, for comparison).
const char *programPath() {
    const char *other = std::getenv("PLLTUNER_BENCH_PROGRAM");
    return other != nullptr && *other != '\0' ? other : PLLTUNER_PROGRAM;
}

quint16 freePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof a;
    ::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a);
    ::getsockname(fd, reinterpret_cast<sockaddr *>(&a), &size);
    ::close(fd);
    return ntohs(a.sin_port);
}

// A connection within `timeoutMs`, or -1.
int tryConnect(quint16 port, int timeoutMs) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 && errno != EINPROGRESS) {
        ::close(fd);
        return -1;
    }
    pollfd p{fd, POLLOUT, 0};
    int error = 0;
    socklen_t size = sizeof error;
    if (::poll(&p, 1, timeoutMs) != 1 ||
        ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0) {
        ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, 0); // blocking again
    return fd;
}

// Asks "f" on a new connection: the answer, or "" when none came in time.
std::string askF(quint16 port, int timeoutMs = 5000) {
    const int fd = tryConnect(port, timeoutMs);
    if (fd < 0) {
        return {};
    }
    std::string answer;
    if (::send(fd, "f\n", 2, MSG_NOSIGNAL) == 2) {
        pollfd p{fd, POLLIN, 0};
        char buffer[64];
        while (answer.find('\n') == std::string::npos && ::poll(&p, 1, timeoutMs) == 1) {
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) {
                break;
            }
            answer.append(buffer, std::size_t(n));
        }
    }
    ::close(fd);
    return answer;
}

struct Program {
    pid_t pid = -1;
    quint16 port = 0;
};

// Starts the program serving rigctl on a free port, with at most
// `descriptors` open files (0: the usual limit), and waits until it answers.
Program startProgram(rlim_t descriptors = 0) {
    Program p;
    p.port = freePort();
    const std::string port = std::to_string(p.port);
    const char *path = programPath();
    p.pid = fork();
    if (p.pid == 0) {
        if (descriptors != 0) {
            rlimit limit{descriptors, descriptors};
            setrlimit(RLIMIT_NOFILE, &limit);
        }
        const int null = ::open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        execl(path, path, "--simulate", "--rigctl", port.c_str(), static_cast<char *>(nullptr));
        _exit(127);
    }
    for (int i = 0; i < 200; ++i) {
        if (askF(p.port, 200) == "500000\n") {
            return p;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::fprintf(stderr, "bench_rigctl: %s did not serve rigctl\n", path);
    std::exit(2);
}

void stopProgram(const Program &p) {
    ::kill(p.pid, SIGTERM);
    waitpid(p.pid, nullptr, 0);
}

// A field of /proc/<pid>/status in kB ("VmRSS", "VmHWM").
long long statusKiB(pid_t pid, const char *field) {
    long long kib = -1;
    const std::string path = "/proc/" + std::to_string(pid) + "/status";
    if (std::FILE *f = std::fopen(path.c_str(), "r")) {
        char line[256];
        const std::string format = std::string(field) + ": %lld kB";
        while (std::fgets(line, sizeof line, f)) {
            if (std::sscanf(line, format.c_str(), &kib) == 1) {
                break;
            }
        }
        std::fclose(f);
    }
    return kib;
}

// User and system CPU time of a process so far, in s.
double cpuSeconds(pid_t pid) {
    const std::string path = "/proc/" + std::to_string(pid) + "/stat";
    std::FILE *f = std::fopen(path.c_str(), "r");
    if (f == nullptr) {
        return 0;
    }
    char text[1024] = {};
    const std::size_t n = std::fread(text, 1, sizeof text - 1, f);
    std::fclose(f);
    // The fields after the command's name in parentheses: state is the 3rd,
    // utime and stime the 14th and 15th.
    const char *rest = std::strrchr(text, ')');
    unsigned long long utime = 0, stime = 0;
    if (rest == nullptr || n == 0 ||
        std::sscanf(rest + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &utime,
                    &stime) != 2) {
        return 0;
    }
    return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

// 32 MB of "f" from a client that never reads.
bool measureFlood() {
    constexpr std::size_t Total = 32u << 20;
    const Program program = startProgram();
    const long long beforeKiB = statusKiB(program.pid, "VmRSS");
    const int fd = tryConnect(program.port, 5000);
    ::fcntl(fd, F_SETFL, O_NONBLOCK);
    std::string chunk;
    for (int i = 0; i < 32768; ++i) {
        chunk += "f\n";
    }
    std::size_t sent = 0;
    // Sent as fast as the program takes it, until it is all sent or the
    // program has taken nothing for 3 s.
    while (sent < Total) {
        pollfd p{fd, POLLOUT, 0};
        if (::poll(&p, 1, 3000) != 1) {
            break;
        }
        const std::size_t want = std::min(chunk.size(), Total - sent);
        const ssize_t n = ::send(fd, chunk.data() + (sent % 2), want - (sent % 2), MSG_NOSIGNAL);
        if (n < 0 && errno != EAGAIN) {
            break;
        }
        sent += std::size_t(std::max<ssize_t>(n, 0));
    }
    const bool othersServed = askF(program.port) == "500000\n";
    const long long peakKiB = statusKiB(program.pid, "VmHWM");
    ::close(fd);
    stopProgram(program);
    const double grewMiB = double(peakKiB - beforeKiB) / 1024.0;
    std::printf("client that never reads: %.1f of 32 MiB taken, program grew %.1f MiB "
                "(%lld to peak %lld KiB), another client %s\n",
                double(sent) / 1048576.0, grewMiB, beforeKiB, peakKiB,
                othersServed ? "served" : "NOT served");
    SummaryRow("rigctl: 32 MB of requests from a client that never reads: program growth",
               "< 64 MB", "%.1f MiB (%.1f MiB of the 32 taken; others %s)", grewMiB,
               double(sent) / 1048576.0, othersServed ? "served" : "NOT served");
    return grewMiB < 64 && othersServed;
}

// A hundred connections at a limit of 64 descriptors.
bool measureDescriptorLimit() {
    const Program program = startProgram(64);
    std::vector<int> connections;
    for (int i = 0; i < 100; ++i) {
        if (const int fd = tryConnect(program.port, 2000); fd >= 0) {
            connections.push_back(fd);
        }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const double before = cpuSeconds(program.pid);
    const auto t0 = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(3));
    const double perSecond = (cpuSeconds(program.pid) - before) / (msSince(t0) / 1000.0);
    for (int fd : connections) {
        ::close(fd);
    }
    // Served again within a few tries, once they have closed.
    bool servedAgain = false;
    for (int i = 0; i < 10 && !servedAgain; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        servedAgain = askF(program.port, 2000) == "500000\n";
    }
    stopProgram(program);
    std::printf("100 connections (%zu reached the program) at 64 descriptors: %.3f s of CPU per "
                "second; served again after they closed: %s\n",
                connections.size(), perSecond, servedAgain ? "yes" : "NO");
    SummaryRow("rigctl: 100 connections at a limit of 64 descriptors: CPU per second",
               "< 0.1 s, serves again", "%.3f s (%s)", perSecond,
               servedAgain ? "serves again once they close" : "NOT served again");
    return perSecond < 0.1 && servedAgain;
}

} // namespace

int main(int argc, char **argv) {
    // The program in processes of its own first, before this one has a window.
    const bool floodMet = measureFlood();
    const bool limitMet = measureDescriptorLimit();

    QApplication app(argc, argv);
    Bus bus(std::make_unique<SimulatedBus>(), std::make_unique<RealClock>());
    TForm1 form(bus);
    RigctlServer server(bus, &form);
    // Each frame's start, when the window's handler sends it, and its end,
    // when the frame player reports it; kept on this thread only. The
    // clients that asked are answered then, as the program answers them.
    std::vector<std::pair<Clock::time_point, Clock::time_point>> frames;
    FramePlayer *player = &bus.player();
    std::uint64_t waitedFor = 0; // the frame of the request that is out, 0: none
    QObject::connect(&server, &RigctlServer::newFrequency, &form, [&](std::int32_t v) {
        frames.push_back({Clock::now(), {}});
        const std::uint64_t before = player->lastQueued();
        if (!RunHandler([&] { form.setNewFrequency(v); })) {
            server.tuningDone(false);
        } else if (player->lastQueued() == before) {
            frames.back().second = Clock::now();
            server.tuningDone(true);
        } else {
            waitedFor = player->lastQueued();
        }
    });
    QObject::connect(player, &FramePlayer::frameFinished, &server, [&](const FrameReport &report) {
        if (waitedFor == 0 || report.id != waitedFor) {
            return;
        }
        if (report.replacedBy != 0) {
            waitedFor = report.replacedBy; // answered with the newer one
            return;
        }
        waitedFor = 0;
        frames.back().second = Clock::now();
        server.tuningDone(report.whole);
    });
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
    return r.finalHz == newest && floodMet && limitMet ? 0 : 1;
}
