// The band's cost while the procession crosses, on an X server of its own
// (Xvfb with openbox), with the window shown and its colour-key shape kept:
//
//   1. tick by tick: the CPU time of AnimerarTimer alone, of the handler
//      with the present that follows it (screen update and shape upkeep),
//      and of the events that the tick brings about, over one whole
//      crossing of 754 ticks; then the same for the scroller's tick;
//   2. as the program runs: N seconds (default 10) of the event loop with
//      its own timers, the whole process's CPU, shape requests and bytes
//      written to the X server per second.
//
// With --bus, the window's player controls are on a session bus of the
// bench's own (dbus-daemon) that nobody calls; without, there is no bus and
// the controls' thread ends at once. The two runs show what the idle bus
// costs.
//
//   procession_bench [--seconds=N] [--bus]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/CpuTime.h"
#include "bench/support/Options.h"
#include "platform/Application.h"
#include "shell/Yulebox.h"
#include "tests/support/Desktop.h"
#include "tests/support/Process.h"
#include "tests/support/SessionBus.h"

namespace {

using namespace yb;
using bench::ProcessCpuUs;
using bench::ThreadCpuUs;

// Bytes this process has written so far; nearly all of it goes to the X
// server's socket while nothing is printed.
long long BytesWritten() {
    std::ifstream io("/proc/self/io");
    std::string key;
    long long value = 0;
    while (io >> key >> value) {
        if (key == "wchar:") {
            return value;
        }
    }
    return 0;
}

struct Spread {
    double mean = 0, median = 0, p99 = 0, max = 0;
};

Spread SpreadOf(std::vector<double> v) {
    Spread s;
    if (v.empty()) {
        return s;
    }
    std::sort(v.begin(), v.end());
    for (double x : v) {
        s.mean += x;
    }
    s.mean /= static_cast<double>(v.size());
    s.median = v[v.size() / 2];
    s.p99 = v[std::min(v.size() - 1, v.size() * 99 / 100)];
    s.max = v.back();
    return s;
}

void Print(const char* what, const Spread& s) {
    std::printf("| %s | %.1f | %.1f | %.1f | %.1f |\n", what, s.mean, s.median, s.p99, s.max);
}

void TickByTick(TApplication& app, TYulebox& form) {
    constexpr int kCrossing = 754;
    std::vector<double> handler;
    std::vector<double> withPresent;
    std::vector<double> events;
    form.BandTimer().SetEnabled(false);
    form.SnowmanTimer().SetEnabled(false);
    form.Band().Place(form.ClientWidth());
    const int sendsBefore = form.ShapeSends();
    const int64_t pixelsBefore = form.PixelsSent();
    const long long shapeBytesBefore = form.ShapeBytesSent();
    for (int i = 0; i < kCrossing; ++i) {
        if (i % 5 == 0) {
            form.SnogubbeTimer(&form.SnowmanTimer());
        }
        const double t0 = ThreadCpuUs();
        form.AnimerarTimer(&form.BandTimer());
        const double t1 = ThreadCpuUs();
        form.Present();
        const double t2 = ThreadCpuUs();
        app.ProcessMessages(0);
        const double t3 = ThreadCpuUs();
        handler.push_back(t1 - t0);
        withPresent.push_back(t2 - t0);
        events.push_back(t3 - t2);
    }
    const int sends = form.ShapeSends() - sendsBefore;
    const long long shapeBytes = form.ShapeBytesSent() - shapeBytesBefore;
    std::printf("\nOne crossing, %d ticks back to back (CPU of the user-interface thread, us):\n\n", kCrossing);
    std::printf("| what | mean | median | p99 | max |\n|---|---|---|---|---|\n");
    Print("AnimerarTimer", SpreadOf(handler));
    Print("AnimerarTimer + present (screen and shape)", SpreadOf(withPresent));
    Print("events that follow (exposures)", SpreadOf(events));
    std::printf("shape requests: %d in %d ticks (%.2f a tick)\n", sends, kCrossing,
                static_cast<double>(sends) / kCrossing);
    std::printf("shape bytes: %.0f a request, %.0f a second\n",
                sends > 0 ? static_cast<double>(shapeBytes) / sends : 0.0,
                10.0 * static_cast<double>(shapeBytes) / kCrossing);
    std::printf("pixels sent: %.0f a tick\n", static_cast<double>(form.PixelsSent() - pixelsBefore) / kCrossing);
    form.BandTimer().SetEnabled(true);
    form.SnowmanTimer().SetEnabled(true);
}

// The scroller's 60 ms tick, handed straight to the handler here, with
// the present that puts its row on the screen.
void ScrollerTicks(TApplication& app, TYulebox& form) {
    constexpr int kTicks = 400;
    std::vector<double> handler;
    std::vector<double> withPresent;
    form.ScrollerTimer().SetEnabled(false);
    const int64_t pixelsBefore = form.PixelsSent();
    for (int i = 0; i < kTicks; ++i) {
        const double t0 = ThreadCpuUs();
        form.ScrollTimerTimer(&form.ScrollerTimer());
        const double t1 = ThreadCpuUs();
        form.Present();
        const double t2 = ThreadCpuUs();
        app.ProcessMessages(0);
        handler.push_back(t1 - t0);
        withPresent.push_back(t2 - t0);
    }
    std::printf("\nThe scroller, %d ticks back to back (CPU of the user-interface thread, us):\n\n", kTicks);
    std::printf("| what | mean | median | p99 | max |\n|---|---|---|---|---|\n");
    Print("ScrollTimerTimer", SpreadOf(handler));
    Print("ScrollTimerTimer + present", SpreadOf(withPresent));
    std::printf("\npixels sent: %.0f a tick\n", static_cast<double>(form.PixelsSent() - pixelsBefore) / kTicks);
    form.ScrollerTimer().SetEnabled(true);
}

void AsItRuns(TApplication& app, TYulebox& form, int seconds) {
    form.Band().Place(600);
    int ticks = 0;
    auto tick = form.BandTimer().OnTimer();
    form.BandTimer().SetOnTimer([&](TObject* s) {
        tick(s);
        ++ticks;
    });
    const int sendsBefore = form.ShapeSends();
    const long long shapeBytesBefore = form.ShapeBytesSent();
    const long long writtenBefore = BytesWritten();
    const double cpuBefore = ProcessCpuUs();
    const double uiBefore = ThreadCpuUs();
    const uint64_t start = TickCountMs();
    int passes = 0;
    while (TickCountMs() - start < static_cast<uint64_t>(seconds) * 1000) {
        app.ProcessMessages(-1);
        ++passes;
    }
    const double wall = static_cast<double>(TickCountMs() - start) / 1000.0;
    const double cpu = ProcessCpuUs() - cpuBefore;
    const double ui = ThreadCpuUs() - uiBefore;
    const long long written = BytesWritten() - writtenBefore;
    const int sends = form.ShapeSends() - sendsBefore;
    const long long shapeBytes = form.ShapeBytesSent() - shapeBytesBefore;
    std::printf("\nThe event loop for %.1f s with its own timers (procession from x = 600):\n\n", wall);
    std::printf("| figure | value |\n|---|---|\n");
    std::printf("| band ticks a second | %.1f |\n", ticks / wall);
    std::printf("| passes of the event loop a second | %.1f |\n", passes / wall);
    std::printf("| user-interface thread CPU per tick (everything the loop did) | %.1f us |\n",
                ticks > 0 ? ui / ticks : 0.0);
    std::printf("| process CPU per tick (all threads) | %.1f us |\n", ticks > 0 ? cpu / ticks : 0.0);
    std::printf("| process CPU | %.2f %% of a core |\n", cpu / wall / 1e4);
    std::printf("| shape requests a second | %.1f (%.2f a tick) |\n", sends / wall,
                ticks > 0 ? static_cast<double>(sends) / ticks : 0.0);
    std::printf("| shape bytes a second | %.0f |\n", static_cast<double>(shapeBytes) / wall);
    std::printf("| bytes written to the X server a second | %.0f |\n", static_cast<double>(written) / wall);
}

}  // namespace

int main(int argc, char** argv) {
    const int seconds = std::max(1, bench::IntOption(argc, argv, "--seconds=", 10));
    test::Desktop desk;
    if (!desk.Ok()) {
        std::fprintf(stderr, "could not start Xvfb and openbox\n");
        return 1;
    }
    desk.TakeOurWindows();
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::unique_ptr<test::SessionBus> bus;
    if (bench::FlagOption(argc, argv, "--bus")) {
        bus = std::make_unique<test::SessionBus>();
        if (!bus->Ok()) {
            std::fprintf(stderr, "could not start dbus-daemon\n");
            return 1;
        }
        setenv("DBUS_SESSION_BUS_ADDRESS", bus->Address().c_str(), 1);
    } else {
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
    TApplication app;
    app.Initialize();
    auto owned = std::make_unique<TYulebox>();
    TYulebox& form = *owned;
    form.OnShow = nullptr;  // no music: the band alone is measured
    app.SetMainForm(std::move(owned));
    form.Show();
    for (int i = 0; i < 20; ++i) {
        app.ProcessMessages(10);
    }
    std::printf("procession_bench: band of 658 x 42 on %s, colour key %s\n", desk.Display().c_str(),
                form.ColorKeyApplied() ? "applied" : "NOT applied");
    if (bus) {
        const auto owner = test::Run(
            {"dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
             "org.freedesktop.DBus.NameHasOwner", "string:org.mpris.MediaPlayer2.yulebox"},
            {}, test::Capture::Output);
        std::printf("player controls on the bench's session bus: %s\n",
                    owner.output.find("boolean true") != std::string::npos ? "yes" : "NO");
    }
    TickByTick(app, form);
    ScrollerTicks(app, form);
    AsItRuns(app, form, seconds);
    return 0;
}
