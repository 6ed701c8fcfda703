// SPDX-License-Identifier: GPL-3.0-or-later

// The long monkey run: tens of thousands of random actions on the real
// window over the simulated bus (see tests/support/Monkey.h), with resident
// memory sampled along the way. Exits non-zero on a mismatch between the
// chip words and the tuner state, an escaped exception, or memory growth.
//   bench_monkey [actions] [seed]
#include "Summary.h"
#include "app/Application.h"
#include "support/Monkey.h"
#include "support/WindowFixture.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

// The tests' window under test: fresh state, Timer1 stopped, HOME a scratch
// folder for the list files the monkey writes.
struct MonkeyWindow : WindowFixture {
    using WindowFixture::m_bus;
    using WindowFixture::m_form;
    using WindowFixture::openWindow;
};

} // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    Application app(argc, argv);
    const qint64 actions = argc > 1 ? QByteArray(argv[1]).toLongLong() : 50000;
    const quint32 seed = argc > 2 ? QByteArray(argv[2]).toUInt() : 1;

    MonkeyWindow window;
    if (!window.openWindow({.shown = true, .scratchHome = true})) {
        std::printf("monkey: the window or its scratch folder did not come up\n");
        return 1;
    }
    TForm1 &form = *window.m_form;
    BusFixture &bus = *window.m_bus;

    Monkey(form, bus, seed ^ 0x5A5A).run(1000); // warm-up
    const qint64 before = MonkeyResidentBytes();
    Monkey monkey(form, bus, seed);
    QElapsedTimer timer;
    timer.start();
    qint64 peak = before;
    const qint64 chunk = 5000;
    try {
        for (qint64 done = 0; done < actions; done += chunk) {
            monkey.run(qMin(chunk, actions - done));
            peak = qMax(peak, MonkeyResidentBytes());
        }
    } catch (const std::exception &e) {
        std::printf("monkey: exception escaped: %s\n", e.what());
        return 1;
    }
    const qint64 after = MonkeyResidentBytes();
    const MonkeyReport &r = monkey.report();
    std::printf("monkey: %lld actions (seed %u) in %.1f s, %lld with chip words, %lld error boxes, "
                "%lld other boxes, %lld mismatches\n",
                r.actions, seed, timer.elapsed() / 1000.0, r.frames, r.errors, r.boxes, r.mismatches);
    std::printf("monkey: RSS before %.1f MiB, after %.1f MiB, peak %.1f MiB\n", before / 1048576.0,
                after / 1048576.0, peak / 1048576.0);
    for (const QString &m : r.firstMismatches) {
        std::printf("monkey: %s\n", qPrintable(m));
    }
    SummaryRow("monkey run: actions, mismatches", "0 mismatches", "%lld, %lld", r.actions,
               r.mismatches);
    SummaryRow("resident memory over the monkey run: before / after / peak", "no growth",
               "%.1f / %.1f / %.1f MiB", before / 1048576.0, after / 1048576.0,
               double(std::max(peak, PeakResidentBytes())) / 1048576.0);
    const bool grew = after - before > (32 << 20);
    if (grew) {
        std::printf("monkey: memory grew by %.1f MiB\n", (after - before) / 1048576.0);
    }
    return r.mismatches == 0 && !grew ? 0 : 1;
}
