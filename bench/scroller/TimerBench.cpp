// The threaded timer's pace: the window's ScrollTimer settings (Interval
// 60 ms, above-normal priority, ticks handed to the user-interface thread)
// on the real event loop, first on an idle machine, then with a child
// process spinning on the other core. Prints, for each run, the median and
// 99th percentile of (period - 60 ms), the shortest and longest period and
// the CPU time per tick of the whole process, next to what the event loop
// alone spends in 60 ms without the timer.
//
//   timer_bench [--seconds=N]
//
// N defaults to 30 per run. The event loop waits on an X server of the
// bench's own (Xvfb), as the disk's loop waits on the desktop's.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "bench/support/CpuTime.h"
#include "bench/support/Options.h"
#include "bench/support/Spinner.h"
#include "platform/Application.h"
#include "platform/Form.h"
#include "platform/ThdTimer.h"
#include "tests/support/Desktop.h"

namespace {

using Clock = std::chrono::steady_clock;

double Percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5));
    return v[i];
}

void Run(yb::TApplication& app, const char* label, int seconds) {
    yb::TForm* form = app.MainForm();
    std::vector<Clock::time_point> ticks;
    ticks.reserve(static_cast<size_t>(seconds) * 20);
    auto timer = std::make_unique<yb::TThreadedTimer>(*form);
    timer->SetInterval(60);
    timer->SetThreadPriority(yb::TThreadPriority::tpHigher);
    timer->SetOnTimer([&](yb::TObject*) { ticks.push_back(Clock::now()); });
    // The first tick ends the default first wait; measure from there.
    while (ticks.empty()) {
        app.ProcessMessages(-1);
    }
    const double cpu0 = yb::bench::CpuSeconds();
    const size_t first = ticks.size();
    const auto end = Clock::now() + std::chrono::seconds(seconds);
    while (Clock::now() < end) {
        app.ProcessMessages(-1);
    }
    const double cpu = yb::bench::CpuSeconds() - cpu0;
    timer.reset();
    std::vector<double> late;
    double shortest = 1e9;
    double longest = 0;
    for (size_t i = first; i < ticks.size(); ++i) {
        const double period = std::chrono::duration<double, std::milli>(ticks[i] - ticks[i - 1]).count();
        late.push_back(period - 60.0);
        shortest = std::min(shortest, period);
        longest = std::max(longest, period);
    }
    if (late.empty()) {
        std::printf("%s: no ticks\n", label);
        return;
    }
    std::printf(
        "%-5s %5zu ticks  period-60ms median %.3f ms  p99 %.3f ms  shortest %.3f ms  longest %.3f ms  "
        "CPU %.1f us/tick\n",
        label, late.size(), Percentile(late, 0.5), Percentile(late, 0.99), shortest, longest,
        cpu / static_cast<double>(late.size()) * 1e6);
}

void Baseline(yb::TApplication& app, int seconds) {
    const double cpu0 = yb::bench::CpuSeconds();
    const auto end = Clock::now() + std::chrono::seconds(seconds);
    while (Clock::now() < end) {
        app.ProcessMessages(-1);
    }
    const double cpu = yb::bench::CpuSeconds() - cpu0;
    std::printf("loop alone, no timer: CPU %.1f us per 60 ms\n", cpu / seconds * 0.060 * 1e6);
}

}  // namespace

int main(int argc, char** argv) {
    const int seconds = yb::bench::IntOption(argc, argv, "--seconds=", 30);
    yb::test::Desktop desk(false);
    if (!desk.Ok()) {
        std::printf("could not start Xvfb\n");
        return 1;
    }
    desk.TakeOurWindows();
    yb::TApplication app;
    app.Initialize();
    app.SetMainForm(std::make_unique<yb::TForm>(0, 0, 64, 48));
    Baseline(app, std::max(1, seconds / 3));
    Run(app, "idle", seconds);
    yb::bench::Spinner spinner;
    Run(app, "busy", seconds);
    spinner.Stop();
    return 0;
}
