// Time from start-up, and from a click on a song button, to the first sound
// of the tune that starts.
//
// First sound is the moment the new engine's output first receives audible
// samples: for a SID tune the first Write of a block into the wave output
// driver; for the stream and the module the first pull of frames by the
// sound device after the audio layer's Start returned (polled every 100 us).
// For the whole process it is the first non-zero sample in the capture file
// of SDL's disk audio driver (polled every millisecond).
//
// Start-up in process: from the start of the main window's construction
// through Show(), which picks and starts a random tune, to its first sound.
// Runs lie in different wall-clock seconds, since the window seeds its pick
// from the clock in whole seconds.
//
// A switch is SelectSong(n), what a click on button n does, made 300 ms to
// 1.3 s after the playing tune's first sound, a different point of its
// quarter-second blocks in each run.
//
//   selection_bench [--startup-runs=N] [--process-runs=N] [--switch-runs=N]
//
// With no SDL_VIDEODRIVER or SDL_AUDIODRIVER set, SDL's dummy drivers are
// used; the dummy sound device pulls at real time.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "bench/selection/Probes.h"
#include "bench/selection/ProcessStartup.h"
#include "bench/selection/Report.h"
#include "platform/Application.h"
#include "playback/SongTable.h"
#include "shell/Yulebox.h"

namespace yb::bench {
namespace {

using namespace std::chrono_literals;

constexpr int64_t kGiveUpNs = 3'000'000'000;

bool IsSid(int32_t song) { return FindSong(song)->kind == SongKind::Sid; }

// A main window on stamping outputs.
struct ProbedWindow {
    explicit ProbedWindow(Stamps& s) : stamps(s) {
        MusicOutputs outputs;
        outputs.sound = s.sound;
        outputs.sidDriver = [&s] { return std::make_unique<StampingDriver>(s); };
        auto stampingLayer = std::make_unique<StampingLayer>(s);
        layer = stampingLayer.get();
        outputs.audioLayer = std::move(stampingLayer);
        form = std::make_unique<TYulebox>(std::move(outputs));
    }
    Stamps& stamps;
    StampingLayer* layer = nullptr;  // owned by the window
    std::unique_ptr<TYulebox> form;
};

// The first sound of `song` started at or after `since`; 0 when none comes.
int64_t AwaitFirstSound(const ProbedWindow& w, int32_t song, int64_t since) {
    while (NowNs() - since < kGiveUpNs) {
        if (IsSid(song)) {
            const int64_t at = w.stamps.sidFirstWrite.load(std::memory_order_acquire);
            if (at >= since) {
                return at;
            }
        } else if (w.stamps.layerStarted.load(std::memory_order_acquire) >= since &&
                   w.layer->Device().PulledFrames() > w.stamps.pulledAtStart.load(std::memory_order_acquire)) {
            return NowNs();
        }
        std::this_thread::sleep_for(100us);
    }
    return 0;
}

void SleepIntoNextSecond() {
    std::this_thread::sleep_until(std::chrono::ceil<std::chrono::seconds>(std::chrono::system_clock::now()));
}

void TimeStartup(StartupFigures& figures) {
    SleepIntoNextSecond();
    Stamps stamps;
    const int64_t begin = NowNs();
    ProbedWindow w(stamps);
    const int64_t constructed = NowNs();
    w.form->Show();
    const int64_t shown = NowNs();
    const int32_t song = w.form->Music().ChosenSong();
    const int64_t first = AwaitFirstSound(w, song, begin);
    std::printf("  song %d: constructed %.1f ms, Show() returned %.1f ms, first sound %s\n", song,
                Ms(constructed - begin), Ms(shown - begin), first != 0 ? Fmt(Ms(first - begin)).c_str() : "none");
    figures.Add(IsSid(song), first != 0, Ms(first - begin));
}

// Plays `from`, waits `lead`, then clicks `to`.
void TimeSwitch(ProbedWindow& w, const Switch& s, std::chrono::milliseconds lead, SwitchFigures& figures) {
    const int64_t fromClick = NowNs();
    w.form->SelectSong(s.from);
    AwaitFirstSound(w, s.from, fromClick);
    std::this_thread::sleep_for(lead);
    const int64_t click = NowNs();
    w.form->SelectSong(s.to);
    const int64_t returned = NowNs();
    const int64_t first = AwaitFirstSound(w, s.to, click);
    const Stamps& st = w.stamps;
    const bool sid = IsSid(s.from);
    const int64_t closeBegin = (sid ? st.sidCloseBegin : st.layerReleaseBegin).load(std::memory_order_acquire);
    const int64_t closeEnd = (sid ? st.sidCloseEnd : st.layerReleaseEnd).load(std::memory_order_acquire);
    if (first == 0 || closeEnd < click) {
        ++figures.misses;
        return;
    }
    figures.firstSound.push_back(Ms(first - click));
    figures.selectReturns.push_back(Ms(returned - click));
    figures.closeBegan.push_back(Ms(closeBegin - click));
    figures.close.push_back(Ms(closeEnd - closeBegin));
    figures.afterSilence.push_back(Ms(first - closeEnd));
    if (!IsSid(s.to)) {
        const int64_t started = st.layerStarted.load(std::memory_order_acquire);
        figures.startReturned.push_back(Ms(started - closeEnd));
        figures.firstPull.push_back(Ms(first - started));
    }
}

// Every tune once, so that first-use costs (the emulation builder, the
// decoders' libraries) stay out of the switches.
void WarmUp(ProbedWindow& w) {
    for (int32_t song = 1; song <= kSongCount; ++song) {
        const int64_t click = NowNs();
        w.form->SelectSong(song);
        AwaitFirstSound(w, song, click);
        std::this_thread::sleep_for(100ms);
    }
}

int RunsOption(int argc, char** argv, const char* name, int fallback) {
    const std::size_t length = std::strlen(name);
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], name, length) == 0 && argv[i][length] == '=') {
            return std::max(1, std::atoi(argv[i] + length + 1));
        }
    }
    return fallback;
}

std::vector<ProcessStartup> TimeProcesses(int runs) {
    std::vector<ProcessStartup> process;
    std::printf("Whole process (%s):\n", YB_YULEBOX_EXE);
    for (int i = 0; i < runs; ++i) {
        SleepIntoNextSecond();
        process.push_back(TimeProcessStartup(YB_YULEBOX_EXE));
        PrintProcessRun(process.back());
    }
    return process;
}

// All kinds of switch in turn, on one window, as a listener would click.
std::vector<SwitchFigures> TimeSwitches(int runs) {
    std::vector<SwitchFigures> switches(std::size(kSwitches));
    Stamps stamps;
    ProbedWindow w(stamps);
    WarmUp(w);
    for (int run = 0; run < runs; ++run) {
        const auto lead = 300ms + 1000ms * run / runs;
        for (std::size_t k = 0; k < std::size(kSwitches); ++k) {
            TimeSwitch(w, kSwitches[k], lead, switches[k]);
        }
    }
    return switches;
}

}  // namespace
}  // namespace yb::bench

int main(int argc, char** argv) {
    using namespace yb::bench;
    const int startupRuns = RunsOption(argc, argv, "--startup-runs", 15);
    const int processRuns = RunsOption(argc, argv, "--process-runs", 10);
    const int switchRuns = RunsOption(argc, argv, "--switch-runs", 10);
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    PrintDefinitions();
    const std::vector<ProcessStartup> process = TimeProcesses(processRuns);

    const int64_t initializing = NowNs();
    yb::TApplication application;
    application.Initialize();
    std::printf("In process (TApplication::Initialize took %.1f ms):\n", Ms(NowNs() - initializing));
    StartupFigures startup;
    for (int i = 0; i < startupRuns; ++i) {
        TimeStartup(startup);
    }
    PrintTables(process, startup, TimeSwitches(switchRuns));
    return 0;
}
