// The whole disk on a sound server of its own, PulseAudio or (--pipewire, any
// mode) PipeWire: a null sink paced in real time like a sound card, SDL left
// to pick its driver as for every user.
//
//   pulse_bench cpu [seconds] [--rounds=N] [--picom]
//                                  the disk (animations running) playing each
//                                  kind of tune, side by side in the same
//                                  window of time with the reference player
//                                  of the same file (and, for SID, a bare
//                                  engine paced at real time): CPU ratios,
//                                  the disk's user-interface thread, the X
//                                  server's CPU and, with --picom, the
//                                  compositor's
//   pulse_bench server [seconds] [--rounds=N] [--pipewire]
//                                  the whole machine's CPU (the program, its
//                                  threads, the X server, the window manager,
//                                  the sound server) while the disk plays
//                                  each kind of tune alone, then the
//                                  reference player of the same file alone,
//                                  in alternated rounds; then xfloor_bench,
//                                  the X side's floor
//   pulse_bench latency [runs]     start-up and click to first sound at the
//                                  sink's monitor
//   pulse_bench soak [seconds]     the stream with the other core kept busy:
//                                  underruns at the server, gaps at the
//                                  monitor
//
// Figures on a machine that does other work are distorted; the CPU ratios
// are taken in one window so that both sides see the same load.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "assets/Resources.h"
#include "bench/support/CpuTime.h"
#include "bench/support/Measure.h"
#include "bench/support/Options.h"
#include "tests/e2e/Reference.h"
#include "tests/support/Compositor.h"
#include "tests/support/Desktop.h"
#include "tests/support/DirectRender.h"
#include "tests/support/PulseServer.h"

namespace yb::bench {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

struct Tune {
    int button;
    const char* resource;
    const char* file;
    std::vector<std::string> player;  // the reference player, file last
    double goal;                      // disk CPU ÷ player CPU at most
};

const Tune kTunes[] = {
    {4, "IDR_RUDOLPH", "rudolph.sid", {"sidplayfp", "-q"}, 0.5},
    {5, "IDR_WISHYOU", "wishyou.mp3", {"mpg123", "-q", "-o", "pulse"}, 1.0},
    {6, "IDR_FELIZ", "feliz.xm", {"openmpt123", "--batch", "--quiet"}, 1.0},
};

class Disk {
public:
    Disk(test::Desktop& desk, const test::PulseServer& server, const std::string& video = "x11") : desk_(desk) {
        auto env = desk.Env();
        env["SDL_VIDEODRIVER"] = video;
        const auto client = server.ClientEnv();
        env.insert(client.begin(), client.end());
        started_ = Clock::now();
        app_ =
            std::make_unique<test::Child>(std::vector<std::string>{YB_YULEBOX_EXE}, env, server.Folder() + "/disk.log");
    }
    bool FindWindow() {
        id_ = desk_.FindWindow("Kvarlo - Yulebox 2004", 30s);
        return !id_.empty();
    }
    ~Disk() {
        if (!id_.empty()) {
            const auto g = desk_.WindowGeometry(id_);
            desk_.Click(g.x + 640, g.y + 52);
            app_->WaitExit(10s);
        }
    }
    pid_t Pid() const { return app_->Pid(); }
    Clock::time_point Started() const { return started_; }
    // Clicks a song button; the time at which the click has been sent.
    Clock::time_point Click(int button) const {
        const auto g = desk_.WindowGeometry(id_);
        desk_.Click(g.x + 430, g.y + 104 + 45 * (button - 1) + 14);
        return Clock::now();
    }

private:
    test::Desktop& desk_;
    std::unique_ptr<test::Child> app_;
    std::string id_;
    Clock::time_point started_;
};

// The bare SID engine on a thread of the bench's own, rendering a quarter
// of a second of the tune every quarter of a second, as a sound card would
// ask for it; its CPU so far, in seconds.
class PacedSid {
public:
    explicit PacedSid(const char* resource) : render_(FindResource(resource), 1), thread_([this] { Run(); }) {}
    ~PacedSid() {
        stop_ = true;
        thread_.join();
    }
    double Cpu() const { return cpuUs_.load() / 1e6; }

private:
    void Run() {
        constexpr std::size_t kBlockBytes = 22050;  // 44,100 Hz, 16-bit mono
        std::vector<unsigned char> block(kBlockBytes);
        auto next = Clock::now();
        while (!stop_) {
            render_.Render(block.data(), kBlockBytes);
            cpuUs_ = ThreadCpuUs();
            next += 250ms;
            std::this_thread::sleep_until(next);
        }
    }
    test::DirectRender render_;
    std::atomic<bool> stop_{false};
    std::atomic<double> cpuUs_{0};
    std::thread thread_;
};

// CPU seconds so far of a process, or 0 for none.
double CpuOf(pid_t pid) { return pid > 0 ? ProcessCpu(pid) : 0; }

// What one window of time saw, in seconds of CPU.
struct Window {
    double disk = 0, player = 0, server = 0, compositor = 0, bare = 0;
    ThreadFigures ui;      // the disk's user-interface (main) thread
    long serverWakes = 0;  // the X server's, all threads: its cost goes mostly by them
};

long WakesOf(pid_t pid) {
    long wakes = 0;
    if (pid > 0) {
        for (const auto& [id, thread] : Threads(pid)) {
            wakes += thread.wakes;
        }
    }
    return wakes;
}

void PrintWindow(const Tune& tune, const Window& w, double seconds, bool playerRan) {
    auto ms = [&](double cpu) { return cpu * 1000 / seconds; };
    std::printf("  %-12s disk %6.1f ms/s  %-10s %6.1f ms/s  ratio %.2f (goal <= %.2f)%s\n", tune.file, ms(w.disk),
                tune.player[0].c_str(), ms(w.player), w.player > 0 ? w.disk / w.player : 0.0, tune.goal,
                playerRan ? "" : "  [player ended]");
    std::printf("    user-interface thread %5.2f ms CPU/s, %5.1f wakes/s (goals <= 3, <= 40)\n", ms(w.ui.cpuSeconds),
                double(w.ui.wakes) / seconds);
    std::printf("    X server %5.2f ms/s, %5.1f wakes/s, %.2f x the disk's own (goal <= 0.3)\n", ms(w.server),
                double(w.serverWakes) / seconds, w.disk > 0 ? w.server / w.disk : 0.0);
    if (w.compositor > 0) {
        std::printf("    compositor (picom, xrender) %5.2f ms/s\n", ms(w.compositor));
    }
    if (w.bare > 0) {
        std::printf("    bare engine paced at real time %5.1f ms/s: disk %.2f x (goal <= 1.25)\n", ms(w.bare),
                    w.disk / w.bare);
    }
}

// Every figure of the window at once.
Window Snapshot(pid_t disk, pid_t player, pid_t server, pid_t compositor, const PacedSid* bare) {
    Window w;
    w.disk = CpuOf(disk);
    w.player = CpuOf(player);
    w.server = CpuOf(server);
    w.serverWakes = WakesOf(server);
    w.compositor = CpuOf(compositor);
    w.bare = bare != nullptr ? bare->Cpu() : 0;
    const auto threads = Threads(disk);
    const auto main = threads.find(int(disk));
    if (main != threads.end()) {
        w.ui = main->second;
    }
    return w;
}

Window Between(const Window& a, const Window& b) {
    Window d;
    d.disk = b.disk - a.disk;
    d.player = b.player - a.player;
    d.server = b.server - a.server;
    d.compositor = b.compositor - a.compositor;
    d.bare = b.bare - a.bare;
    d.ui.cpuSeconds = b.ui.cpuSeconds - a.ui.cpuSeconds;
    d.ui.wakes = b.ui.wakes - a.ui.wakes;
    d.serverWakes = b.serverWakes - a.serverWakes;
    return d;
}

void Cpu(test::Desktop& desk, test::PulseServer& server, double seconds, pid_t compositor) {
    std::printf("CPU over %.0f s, disk and reference player playing the same file at once%s\n", seconds,
                compositor > 0 ? ", picom compositing" : "");
    for (const Tune& tune : kTunes) {
        Disk disk(desk, server);
        if (!disk.FindWindow()) {
            std::printf("  %s: the disk's window never showed\n", tune.file);
            continue;
        }
        disk.Click(tune.button);
        std::vector<std::string> argv = tune.player;
        argv.push_back(std::string(YB_TUNES) + "/" + tune.file);
        test::Child player(argv, server.ClientEnv(), server.Folder() + "/player.log");
        const bool sid = std::string(tune.file).ends_with(".sid");
        std::unique_ptr<PacedSid> bare = sid ? std::make_unique<PacedSid>(tune.resource) : nullptr;
        std::this_thread::sleep_for(2s);  // both past their start-up
        const Window start = Snapshot(disk.Pid(), player.Pid(), desk.ServerPid(), compositor, bare.get());
        const auto threads0 = Threads(disk.Pid());
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        const Window end = Snapshot(disk.Pid(), player.Pid(), desk.ServerPid(), compositor, bare.get());
        const auto threads1 = Threads(disk.Pid());
        PrintWindow(tune, Between(start, end), seconds, player.Running());
        PrintThreads(threads0, threads1, seconds);
    }
}

// CPU seconds so far of the sound server's processes.
double ServerCpu(const test::PulseServer& server) {
    double cpu = 0;
    for (const pid_t pid : server.Pids()) {
        cpu += CpuOf(pid);
    }
    return cpu;
}

// The whole machine's CPU while one program plays: the program, the X
// server, the window manager and the sound server, in ms per second.
struct Machine {
    double player = 0, x = 0, wm = 0, sound = 0;
    double Whole() const { return player + x + wm + sound; }
};

// Over `seconds`, once the player is past its start; the disk's threads
// printed where `threads`.
Machine MachineWhile(test::Desktop& desk, const test::PulseServer& server, pid_t player, double seconds, bool threads) {
    std::this_thread::sleep_for(2s);
    const Machine a{CpuOf(player), CpuOf(desk.ServerPid()), CpuOf(desk.WindowManagerPid()), ServerCpu(server)};
    const auto threads0 = Threads(player);
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    const Machine b{CpuOf(player), CpuOf(desk.ServerPid()), CpuOf(desk.WindowManagerPid()), ServerCpu(server)};
    if (threads) {
        PrintThreads(threads0, Threads(player), seconds);
    }
    const double per = 1000 / seconds;
    return {(b.player - a.player) * per, (b.x - a.x) * per, (b.wm - a.wm) * per, (b.sound - a.sound) * per};
}

void PrintMachine(const char* who, const Machine& m) {
    std::printf("    %-11s %6.1f  X %5.1f  wm %5.1f  sound server %5.1f  whole %6.1f ms/s\n", who, m.player, m.x, m.wm,
                m.sound, m.Whole());
}

// The disk playing each tune alone, then the reference player of the same
// file alone, in alternated rounds: the whole machine's cost of each, and
// the sound server's on the disk's stream over its cost on the player's.
// The X side's floor is xfloor_bench's, run after the rounds.
void ServerCost(test::Desktop& desk, test::PulseServer& server, double seconds, int rounds) {
    std::printf("the whole machine on %s, %.0f s a window (ms of CPU per second)\n",
                server.Which() == test::PulseServer::Kind::PipeWire ? "PipeWire" : "PulseAudio", seconds);
    for (int round = 0; round < rounds; ++round) {
        for (const Tune& tune : kTunes) {
            std::printf("  %s, round %d\n", tune.file, round + 1);
            Machine disk;
            {
                Disk app(desk, server);
                if (!app.FindWindow()) {
                    std::printf("    the disk's window never showed\n");
                    continue;
                }
                app.Click(tune.button);
                disk = MachineWhile(desk, server, app.Pid(), seconds, true);
            }
            std::vector<std::string> argv = tune.player;
            argv.push_back(std::string(YB_TUNES) + "/" + tune.file);
            test::Child player(argv, server.ClientEnv(), server.Folder() + "/player.log");
            const Machine ref = MachineWhile(desk, server, player.Pid(), seconds, false);
            PrintMachine("disk", disk);
            PrintMachine(tune.player[0].c_str(), ref);
            std::printf("    sound server on the disk / on %s %.2f (goal <= 1.25); disk / %s %.2f\n",
                        tune.player[0].c_str(), ref.sound > 0 ? disk.sound / ref.sound : 0.0, tune.player[0].c_str(),
                        ref.player > 0 ? disk.player / ref.player : 0.0);
        }
    }
    std::fflush(stdout);
    std::printf("the X side's floor, a plain client's requests like the disk's:\n");
    std::fflush(stdout);
    std::fputs(test::Run({YB_XFLOOR_EXE, "--seconds=" + std::to_string(int(seconds))}, {}, test::Capture::Output)
                   .output.c_str(),
               stdout);
}

// Follows the monitor recording as it grows and tells when a frame reached
// it: the time of the first look that found it there, so at most a poll and
// the recorder's 10 ms fragment late. The monitor may be quiet while nothing
// plays, so no frame is dated by counting back from a later one.
class Listener {
public:
    explicit Listener(const test::PulseServer& server) : recorder_(server), path_(server.Folder() + "/monitor.raw") {
        recorder_.WaitRecording();
    }
    const std::vector<int16_t>& Poll() {
        if (!in_.is_open()) {
            in_.open(path_, std::ios::binary);
        }
        in_.clear();
        char buffer[65536];
        while (in_.read(buffer, sizeof buffer) || in_.gcount() > 0) {
            pending_.append(buffer, static_cast<std::size_t>(in_.gcount()));
        }
        const std::size_t whole = pending_.size() / 4 * 4;
        const std::size_t at = samples_.size();
        samples_.resize(at + whole / 2);
        std::memcpy(samples_.data() + at, pending_.data(), whole);
        pending_.erase(0, whole);
        if (samples_.size() / 2 > lastFrames_) {
            lastFrames_ = samples_.size() / 2;
            arrivals_.push_back({Clock::now(), lastFrames_});
        }
        return samples_;
    }
    Clock::time_point When(std::size_t f) const {
        for (const auto& [at, frames] : arrivals_) {
            if (frames > f) {
                return at;
            }
        }
        return Clock::now();
    }

private:
    test::MonitorRecorder recorder_;
    std::string path_;
    std::ifstream in_;
    std::string pending_;
    std::vector<int16_t> samples_;
    std::vector<std::pair<Clock::time_point, std::size_t>> arrivals_;
    std::size_t lastFrames_ = 0;
};

// The first frame from `from` on where the opening of `reference` (after
// its leading silence) begins, or npos.
std::size_t FindOpening(const std::vector<int16_t>& played, const std::vector<int16_t>& reference, std::size_t from) {
    constexpr std::size_t kProbe = 512;
    std::size_t start = 0;
    while (start < reference.size() && reference[start] == 0) {
        ++start;
    }
    start &= ~std::size_t{1};
    for (std::size_t j = 2 * from; j + kProbe <= played.size(); j += 2) {
        if (std::equal(reference.begin() + long(start), reference.begin() + long(start + kProbe),
                       played.begin() + long(j))) {
            return j / 2;
        }
    }
    return std::string::npos;
}

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void Latency(test::Desktop& desk, test::PulseServer& server, int runs) {
    const std::vector<int16_t> stream = test::DecodeStream("IDR_WISHYOU", 1);
    const std::vector<int16_t> module = test::RenderModule("IDR_FELIZ", 1);
    std::printf("latency at the sink's monitor over %d runs (ms)\n", runs);
    Listener ear(server);
    std::this_thread::sleep_for(2s);  // the recorder is running
    for (int run = 0; run < 2 * runs; ++run) {
        // Every other run without a window (SDL's dummy video driver): the
        // program's own start-up, without the X server's and the window
        // manager's share.
        const std::string video = run % 2 == 0 ? "x11" : "dummy";
        std::this_thread::sleep_for(500ms);  // the last run's tail has passed
        std::size_t scanned = ear.Poll().size();
        Disk disk(desk, server, video);
        std::size_t first = std::string::npos;
        for (int i = 0; i < 5000 && first == std::string::npos; ++i) {
            const auto& s = ear.Poll();
            for (; scanned < s.size() && first == std::string::npos; ++scanned) {
                first = s[scanned] != 0 ? scanned / 2 : first;
            }
            std::this_thread::sleep_for(1ms);
        }
        const double startup = first == std::string::npos ? -1.0 : Ms(ear.When(first) - disk.Started());
        if (video == "dummy") {
            std::printf("  run %d: start-up -> first sound %6.1f on SDL's dummy video driver\n", run + 1, startup);
            continue;
        }
        if (!disk.FindWindow()) {
            std::printf("  run %d: the window never showed\n", run + 1);
            continue;
        }
        std::printf("  run %d: start-up -> first sound %6.1f on the desktop", run + 1, startup);
        std::this_thread::sleep_for(500ms);  // the first paint has landed
        disk.Click(6);                       // from a known tune on: a SID tune first finishes its block
        for (const auto& [button, reference] : {std::pair{5, &stream}, std::pair{6, &module}, std::pair{5, &stream}}) {
            std::this_thread::sleep_for(1s);
            const std::size_t from = ear.Poll().size() / 2;
            const auto clicked = disk.Click(button);
            std::size_t at = std::string::npos;
            for (int i = 0; i < 2000 && at == std::string::npos; ++i) {
                at = FindOpening(ear.Poll(), *reference, from);
                std::this_thread::sleep_for(1ms);
            }
            std::printf("  click -> %s %6.1f", button == 5 ? "stream" : "module",
                        at == std::string::npos ? -1.0 : Ms(ear.When(at) - clicked));
        }
        std::printf("\n");
    }
    std::printf("  goals: start-up < 150, click -> stream or module < 50\n");
}

// Follows the recording, from the frame where the tune begins, sample for
// sample through the tune's direct decode played in a loop. Every time the
// thread is lost (a gap, a skip, a wrong sample) counts once; it is picked
// up again where the recording's next sound is found in the tune.
int Losses(const std::vector<int16_t>& played, std::size_t begun, const std::vector<int16_t>& once) {
    constexpr std::size_t kWindow = 1024;
    std::size_t r = 0;
    while (once[r] == 0) {
        ++r;
    }
    r &= ~std::size_t{1};
    int losses = 0;
    for (std::size_t p = 2 * begun; p < played.size();) {
        if (played[p] == once[r % once.size()]) {
            ++p;
            ++r;
            continue;
        }
        ++losses;
        p &= ~std::size_t{1};
        while (p < played.size() && played[p] == 0 && played[p + 1] == 0) {
            p += 2;  // a gap: silence where the tune should go on
        }
        if (p + kWindow > played.size()) {
            break;
        }
        const auto at =
            std::search(once.begin(), once.end(), played.begin() + long(p), played.begin() + long(p + kWindow));
        if (at == once.end()) {
            p += 2;
            continue;
        }
        r = std::size_t(at - once.begin());
    }
    return losses;
}

// Underruns of the server's streams so far: each one's end is logged.
int ServerUnderruns(const test::PulseServer& server) {
    const std::string log = server.Log();
    int count = 0;
    for (auto at = log.find("end of underrun"); at != std::string::npos; at = log.find("end of underrun", at + 1)) {
        ++count;
    }
    return count;
}

void Soak(test::Desktop& desk, test::PulseServer& server, double seconds) {
    std::atomic<bool> stop{false};
    std::thread busy([&] {
        while (!stop.load(std::memory_order_relaxed)) {
        }
    });
    Listener ear(server);
    Disk disk(desk, server);
    disk.FindWindow();
    std::this_thread::sleep_for(1s);
    const std::size_t from = ear.Poll().size() / 2;
    disk.Click(5);
    std::this_thread::sleep_for(2s);  // past the start, which the server counts as one
    const int underrunsBefore = ServerUnderruns(server);
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    const int underruns = ServerUnderruns(server) - underrunsBefore;
    const auto played = ear.Poll();
    stop = true;
    busy.join();
    const std::vector<int16_t> once = test::DecodeStream("IDR_WISHYOU", 200);  // one whole pass
    const std::size_t begun = FindOpening(played, once, from);
    std::printf("soak: the stream for %.0f s with the other core busy\n", seconds);
    std::printf("  underruns at the server (the disk's stream and the recorder's): %d\n", underruns);
    std::printf("  times the monitor recording lost the tune's thread: %d\n",
                begun == std::string::npos ? -1 : Losses(played, begun, once));
}

}  // namespace
}  // namespace yb::bench

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "cpu";
    const double amount = argc > 2 ? std::atof(argv[2]) : 0;
    unsetenv("SDL_AUDIODRIVER");  // SDL's own choice, as for every user
    yb::test::Desktop desk;
    yb::test::PulseServer server(mode == "soak", yb::bench::FlagOption(argc, argv, "--pipewire")
                                                     ? yb::test::PulseServer::Kind::PipeWire
                                                     : yb::test::PulseServer::Kind::PulseAudio);
    if (!desk.Ok() || !server.Ok()) {
        std::fprintf(stderr, "pulse_bench: could not start Xvfb, openbox or pulseaudio\n");
        return 1;
    }
    if (mode == "cpu") {
        std::unique_ptr<yb::test::Compositor> picom;
        if (yb::bench::FlagOption(argc, argv, "--picom")) {
            picom = std::make_unique<yb::test::Compositor>(desk);
        }
        const int rounds = std::max(1, yb::bench::IntOption(argc, argv, "--rounds=", 1));
        for (int round = 0; round < rounds; ++round) {
            yb::bench::Cpu(desk, server, amount > 0 ? amount : 20, picom ? picom->Pid() : -1);
        }
    } else if (mode == "server") {
        const int rounds = std::max(1, yb::bench::IntOption(argc, argv, "--rounds=", 3));
        yb::bench::ServerCost(desk, server, amount > 0 ? amount : 10, rounds);
    } else if (mode == "latency") {
        yb::bench::Latency(desk, server, amount > 0 ? int(amount) : 5);
    } else if (mode == "soak") {
        yb::bench::Soak(desk, server, amount > 0 ? amount : 600);
    } else {
        std::fprintf(stderr, "usage: pulse_bench [cpu|server|latency|soak] [seconds or runs]\n");
        return 2;
    }
    return 0;
}
