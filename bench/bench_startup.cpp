// SPDX-License-Identifier: GPL-3.0-or-later

// Start-up time: from starting the program's process to the end of its first
// refresh tick, and to its event loop running with the window shown. The
// program is this same binary running the program's own entry (RunProgram,
// with --simulate) in a child process; a start-up hook watches the window's
// Timer1 and reports the times since the parent started the child.
// Reported: the median of several starts (the first one fills the caches),
// and the child's peak resident memory after the first tick.
#include "Summary.h"
#include "app/Startup.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

constexpr const char *StartEnv = "PLLTUNER_BENCH_START_NS";

std::int64_t nowNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// In the child: once the GUI application exists, wait for the window and its
// first tick. The program first makes a plain QCoreApplication for options
// that need no display; that one is left alone.
void watchFirstTick() {
    const char *start = std::getenv(StartEnv);
    if (start == nullptr || qobject_cast<QApplication *>(QCoreApplication::instance()) == nullptr) {
        return;
    }
    const std::int64_t startNs = std::atoll(start);
    QTimer::singleShot(0, qApp, [startNs] {
        const double loopMs = double(nowNs() - startNs) / 1e6;
        QTimer *timer1 = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->objectName() == QLatin1String("Form1")) {
                timer1 = w->findChild<QTimer *>(QStringLiteral("Timer1"));
            }
        }
        if (timer1 == nullptr) {
            std::fprintf(stderr, "bench_startup: no Form1 with Timer1\n");
            std::_Exit(2);
        }
        // Connected after the window's own handler, so this runs once the
        // tick's work is done.
        QObject::connect(timer1, &QTimer::timeout, qApp, [startNs, loopMs] {
            const double tickMs = double(nowNs() - startNs) / 1e6;
            std::printf("%.3f %.3f %lld\n", loopMs, tickMs, PeakResidentBytes());
            std::fflush(stdout);
            std::_Exit(0);
        });
    });
}
Q_COREAPP_STARTUP_FUNCTION(watchFirstTick)

struct Start {
    double loopMs, tickMs;
    long long peakBytes;
};

// The child's messages (the platform plugin's notes) are shown only when a
// start fails.
void showChildMessages(int fd) {
    lseek(fd, 0, SEEK_SET);
    char buf[4096];
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) > 0) {
        fwrite(buf, 1, std::size_t(n), stderr);
    }
}

bool startOnce(const char *self, Start &out) {
    int fds[2];
    if (pipe(fds) != 0) {
        return false;
    }
    char messagesPath[] = "/tmp/bench_startup.XXXXXX";
    const int messages = mkstemp(messagesPath);
    if (messages >= 0) {
        unlink(messagesPath);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    if (messages >= 0) {
        posix_spawn_file_actions_adddup2(&actions, messages, STDERR_FILENO);
    }
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    const std::int64_t startNs = nowNs();
    setenv(StartEnv, std::to_string(startNs).c_str(), 1);
    char *argv[] = {const_cast<char *>(self), const_cast<char *>("--simulate"), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, self, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    unsetenv(StartEnv);
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        if (messages >= 0) {
            close(messages);
        }
        return false;
    }
    std::string text;
    char buf[256];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) {
        text.append(buf, std::size_t(n));
    }
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    const bool ok =
        WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
        std::sscanf(text.c_str(), "%lf %lf %lld", &out.loopMs, &out.tickMs, &out.peakBytes) == 3;
    if (messages >= 0) {
        if (!ok) {
            showChildMessages(messages);
        }
        close(messages);
    }
    return ok;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv) {
    if (std::getenv(StartEnv) != nullptr) {
        return RunProgram(argc, argv);
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    constexpr int Starts = 11;
    std::vector<double> loop, tick, peak;
    std::printf("Start-up of the program with --simulate (%s platform), %d starts\n",
                std::getenv("QT_QPA_PLATFORM"), Starts);
    std::printf("%5s %18s %16s %14s\n", "start", "event loop ms", "first tick ms", "peak RSS MiB");
    for (int i = 0; i < Starts; ++i) {
        Start s{};
        if (!startOnce("/proc/self/exe", s)) {
            std::fprintf(stderr, "bench_startup: start %d failed\n", i + 1);
            return 1;
        }
        std::printf("%5d %18.1f %16.1f %14.1f\n", i + 1, s.loopMs, s.tickMs,
                    double(s.peakBytes) / 1048576.0);
        loop.push_back(s.loopMs);
        tick.push_back(s.tickMs);
        peak.push_back(double(s.peakBytes) / 1048576.0);
    }
    std::printf("median: event loop running %.1f ms, first tick done %.1f ms (the tick period is "
                "100 ms), peak RSS %.1f MiB\n",
                median(loop), median(tick), median(peak));
    SummaryRow("start-up to first refresh tick done (median of 11)", "", "%.0f ms (window up at %.0f ms)",
               median(tick), median(loop));
    SummaryRow("peak resident memory, program idle after start", "", "%.1f MiB", median(peak));
    return 0;
}
