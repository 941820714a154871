// The scroller's cost and pace on a desktop of the bench's own (Xvfb).
//
// 1. CPU per tick on the user-interface thread, for the three plain ticks
//    out of four (one copy of the strip) and for the rebuild ticks (a fill
//    and up to 21 cell copies first), each with the Present that puts the
//    row on the screen: the disk's font and text, a window of the disk's
//    size with its colour key set.
// 2. The pace on the screen: the real program runs while a child process
//    spins on the other core; the scroller's area is read from the X server
//    every few milliseconds and its moves to the left are added up.
//
//   scroller_bench [--ticks=N] [--seconds=S]
//
// N (default 4000) ticks for part 1, S (default 20) seconds for part 2.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "assets/Resources.h"
#include "assets/ScrollMessage.h"
#include "bench/support/CpuTime.h"
#include "bench/support/Options.h"
#include "bench/support/Spinner.h"
#include "effects/Scroller.h"
#include "platform/Application.h"
#include "platform/Form.h"
#include "tests/support/Desktop.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
using yb::bench::ThreadCpuUs;

double Median(std::vector<double> v) {
    if (v.empty()) {
        return 0;
    }
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double Mean(const std::vector<double>& v) {
    double sum = 0;
    for (double x : v) {
        sum += x;
    }
    return v.empty() ? 0 : sum / static_cast<double>(v.size());
}

void TickCost(int ticks) {
    yb::TApplication app;
    app.Initialize();
    app.SetMainForm(std::make_unique<yb::TForm>(286, 134, 658, 655));
    yb::TForm& form = *app.MainForm();
    yb::TPaintBox* box = form.Make<yb::TPaintBox>("ScrollYta");
    box->SetBounds(4, 616, 649, 32);
    box->KeepsShape = true;
    yb::TBitmap font;
    font.LoadFromMemory(yb::FindResource("TYULEBOX_SCROLLTEXT"));
    yb::Scroller scroller(yb::ScrollMessage(), font, *box);
    form.Show();
    const bool shaped = form.SetColorKey(yb::TColor{50, 57, 71});
    std::vector<double> plainTick, plainPresent, rebuildTick, rebuildPresent;
    for (int i = 0; i < ticks; ++i) {
        const double t0 = ThreadCpuUs();
        scroller.Tick();
        const double t1 = ThreadCpuUs();
        form.Present();
        const double t2 = ThreadCpuUs();
        const bool rebuilt = scroller.ScrollOffset() == 0 || i == 0;
        (rebuilt ? rebuildTick : plainTick).push_back(t1 - t0);
        (rebuilt ? rebuildPresent : plainPresent).push_back(t2 - t1);
    }
    std::printf("CPU per tick on the user-interface thread (%d ticks, colour key %s, %d shape sends):\n", ticks,
                shaped ? "set" : "not available", form.ShapeSends());
    std::printf("  plain   tick %.1f us median %.1f us mean, + present %.1f us median %.1f us mean\n",
                Median(plainTick), Mean(plainTick), Median(plainPresent), Mean(plainPresent));
    std::printf("  rebuild tick %.1f us median %.1f us mean, + present %.1f us median %.1f us mean\n",
                Median(rebuildTick), Mean(rebuildTick), Median(rebuildPresent), Mean(rebuildPresent));
}

// The scroller's area on the screen.
using Area = yb::test::Screenshot;

// How far `later` lies left of `earlier`, up to 128 pixels; -1 if no shift
// explains the change. The area's last column is left out: at offset 24 it
// shows the strip's never-drawn column, black even where the next
// character will stand.
int Shift(const Area& earlier, const Area& later) {
    for (int s = 0; s <= 128; ++s) {
        bool same = true;
        for (int row = 0; row < 32 && same; ++row) {
            const unsigned char* e = &earlier.rgb[static_cast<size_t>(row * 649 + s) * 3];
            const unsigned char* l = &later.rgb[static_cast<size_t>(row * 649) * 3];
            same = std::memcmp(e, l, static_cast<size_t>(648 - s) * 3) == 0;
        }
        if (same) {
            return s;
        }
    }
    return -1;
}

void Pace(int seconds, bool busy) {
    yb::test::Desktop desk;
    if (!desk.Ok()) {
        std::printf("pace: could not start Xvfb and openbox\n");
        return;
    }
    auto env = desk.Env();
    env["SDL_AUDIODRIVER"] = "dummy";
    yb::test::Child app({YB_YULEBOX_EXE}, env);
    const std::string id = desk.FindWindow("Kvarlo - Yulebox 2004", 30s);
    if (id.empty()) {
        std::printf("pace: the window never showed\n");
        return;
    }
    const auto g = desk.WindowGeometry(id);
    yb::bench::Spinner spinner(busy);
    auto grab = [&] { return desk.Shot(g.x + 4, g.y + 616, 649, 32); };
    Area before = grab();
    Area now;
    if (before.width != 649 || before.height != 32) {
        std::printf("pace: the scroller's area is not on the screen\n");
        return;
    }
    // Wait for the first move, then count.
    int s = 0;
    while (s == 0) {
        now = grab();
        s = Shift(before, now);
        std::swap(before, now);
    }
    const auto start = Clock::now();
    const auto end = start + std::chrono::seconds(seconds);
    long moved = 0;
    int moves = 0;
    int notWhole = 0;
    int unexplained = 0;
    int biggest = 0;
    while (Clock::now() < end) {
        std::this_thread::sleep_for(3ms);
        now = grab();
        s = Shift(before, now);
        if (s < 0) {
            ++unexplained;
        } else if (s > 0) {
            moved += s;
            ++moves;
            notWhole += s % 8 != 0 ? 1 : 0;
            biggest = std::max(biggest, s);
        }
        std::swap(before, now);
    }
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    spinner.Stop();
    std::printf(
        "pace on screen, %s: %.2f px per 60 ms (%ld px in %.0f ms; %d moves seen, largest %d px, "
        "%d not a multiple of 8, %d changes not a shift)\n",
        busy ? "other core busy" : "idle", moved / ms * 60.0, moved, ms, moves, biggest, notWhole, unexplained);
}

}  // namespace

int main(int argc, char** argv) {
    const int ticks = yb::bench::IntOption(argc, argv, "--ticks=", 4000);
    const int seconds = yb::bench::IntOption(argc, argv, "--seconds=", 20);
    {
        yb::test::Desktop desk(false);
        if (!desk.Ok()) {
            std::printf("could not start Xvfb\n");
            return 1;
        }
        desk.TakeOurWindows();
        TickCost(ticks);
    }
    Pace(seconds, false);
    Pace(seconds, true);
    return 0;
}
