// SPDX-License-Identifier: GPL-3.0-or-later

// The cost of one refresh tick on a shown window: idle (nothing to change,
// the state of ten ticks a second) and with every selector moved since the
// tick before. The tick alone is timed; the repaint it causes is timed apart.
#include "Summary.h"
#include "app/Application.h"
#include "app/Form1.h"
#include "app/widgets/AnalogClock.h"
#include "bus/Port.h"
#include "bus/SimulatedBus.h"
#include "link/Bus.h"

#include <QElapsedTimer>
#include <QScrollBar>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Counts paint events, apart for the clock face (it follows the time of day).
struct PaintCounter : QObject {
    int paints = 0;
    int clockPaints = 0;
    // Installed on the application object, this sees events for all objects of the main thread
    // before they are delivered, so one counter covers the form and its child widgets.
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Paint) {
            (qobject_cast<AnalogClock *>(watched) ? clockPaints : paints) += 1;
        }
        // False lets the event go on to its receiver; true would swallow it and the window would
        // stop painting.
        return false;
    }
};

using Clock = std::chrono::steady_clock;

struct Stats {
    double medianUs, meanUs, maxUs;
};

// Takes its own copy, since sorting reorders the samples. The input must not be empty. With 2000
// samples the median is element 1000 of the sorted list, the upper of the two middle values.
Stats stats(std::vector<double> us) {
    std::sort(us.begin(), us.end());
    double sum = 0;
    for (double v : us) {
        sum += v;
    }
    return {us[us.size() / 2], sum / double(us.size()), us.back()};
}

void print(const char *what, const Stats &s) {
    std::printf("%-44s median %8.2f us  mean %8.2f us  max %8.2f us\n", what, s.medianUs, s.meanUs,
                s.maxUs);
}

} // namespace

int main(int argc, char **argv) {
    // Qt reads the platform name while the application object is constructed, so this has to come
    // first. A value already set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    Application app(argc, argv);
    Bus bus(std::make_unique<SimulatedBus>(), std::make_unique<VirtualClock>());
    TForm1 form(bus);
    // With the timer stopped, ticks come from the direct calls below, and processEvents cannot
    // slip in an extra one.
    form.Timer1->stop();
    form.show();
    QElapsedTimer waited;
    waited.start();
    // Exposure is reported through the event loop, so events are pumped until it arrives or 5 s
    // have passed.
    while (!(form.windowHandle() != nullptr && form.windowHandle()->isExposed()) &&
           waited.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    if (!form.windowHandle()->isExposed()) {
        std::fprintf(stderr, "window not exposed\n");
        return 1;
    }
    // Unmeasured ticks let first-time work and the first paints finish before timing starts.
    for (int i = 0; i < 5; ++i) {
        form.Timer1Timer();
        QCoreApplication::processEvents();
    }

    constexpr int Runs = 2000;
    std::vector<double> idle, changing, repaint;
    idle.reserve(Runs);
    // Events are not processed in this loop, so posted repaints stay out of the idle figures.
    for (int i = 0; i < Runs; ++i) {
        const auto t0 = Clock::now();
        form.Timer1Timer();
        idle.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    }

    // Every selector to the other end of its range, every tick.
    QScrollBar *const selectors[] = {
        form.ScrollBar10, form.ScrollBar9, form.ScrollBar3, form.ScrollBar2, form.ScrollBar6,
        form.ScrollBar5,  form.ScrollBar4, form.ScrollBar7, form.ScrollBar8, form.ScrollBar1};
    constexpr int ChangingRuns = 500;
    changing.reserve(ChangingRuns);
    repaint.reserve(ChangingRuns);
    for (int i = 0; i < ChangingRuns; ++i) {
        for (QScrollBar *bar : selectors) {
            // Even runs go to the maximum, odd runs to the minimum. The moves come before t0, so
            // the cost of setValue itself is not counted.
            bar->setValue(i % 2 == 0 ? bar->maximum() : bar->minimum());
        }
        const auto t0 = Clock::now();
        form.Timer1Timer();
        const auto t1 = Clock::now();
        // Delivers the repaints the tick posted, along with anything else pending; t1 both ends
        // the tick's span and starts this one.
        QCoreApplication::processEvents();
        const auto t2 = Clock::now();
        changing.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        repaint.push_back(std::chrono::duration<double, std::micro>(t2 - t1).count());
    }

    std::printf("Refresh tick on a shown offscreen window (%d idle, %d changing runs)\n", Runs,
                ChangingRuns);
    const Stats idleStats = stats(idle);
    print("idle tick", idleStats);
    print("tick with every selector moved", stats(changing));
    print("  then its repaint (event processing)", stats(repaint));
    // The verdict rests on the median, so a few slow outliers do not change it.
    std::printf("goal: idle tick <= 100 us (0.1 %% of the 100 ms period): %s\n",
                idleStats.medianUs <= 100.0 ? "met" : "NOT met");

    // Settle, then 50 idle ticks with the event loop run after each, as in use.
    form.Timer1Timer();
    // Paints left over from the last changing run are handled here, before the counter is
    // installed.
    QCoreApplication::processEvents();
    PaintCounter counter;
    app.installEventFilter(&counter);
    constexpr int IdleShownTicks = 50;
    for (int i = 0; i < IdleShownTicks; ++i) {
        form.Timer1Timer();
        QCoreApplication::processEvents();
    }
    app.removeEventFilter(&counter);
    std::printf("paint events in %d idle ticks: %d (clock face: %d)\n", IdleShownTicks,
                counter.paints, counter.clockPaints);

    // The 2000 in the label is literal text and must follow Runs if that changes.
    SummaryRow("idle refresh tick (median of 2000)", "<= 100 us", "%.1f us (max %.0f us)",
               idleStats.medianUs, idleStats.maxUs);
    SummaryRow("repaints in 50 idle ticks (clock face apart)", "0", "%d (clock %d)", counter.paints,
               counter.clockPaints);
    // A missed goal is only printed; the exit status stays 0.
    return 0;
}
