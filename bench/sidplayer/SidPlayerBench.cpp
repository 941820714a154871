// CPU time per second of SID audio, played through the whole SID player
// (worker thread, wave output driver, the output's audio thread), against
// the floor: a bare libsidplay2 render loop of the same tune with the same
// configuration. The goal is a ratio of 1.02 or less.
//
//   sidplayer_bench [--seconds=N]
//
// N defaults to 10 seconds of playback (in real time); the figure that
// counts is --seconds=60. The floor is measured before and after the
// player and averaged. A paced render (the bare engine rendering one block
// every quarter of a second, nothing else) shows how much of the player's
// extra cost is the engine running in bursts rather than our code. With no
// SDL_AUDIODRIVER set, SDL's dummy output (paced like a sound card) is used.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/CpuTime.h"
#include "bench/support/Options.h"
#include "platform/SoundOutput.h"
#include "playback/Audio_MMSystem.h"
#include "playback/SidPlayer.h"
#include "tests/playback/TestTune.h"
#include "tests/support/DirectRender.h"

namespace {

using yb::bench::CpuSeconds;

constexpr std::size_t kBlockBytes = 22050;  // a quarter of a second

// The wave output driver, counting the blocks it is handed.
class CountingDriver final : public yb::Audio_MMSystem {
public:
    explicit CountingDriver(std::atomic<int>& writes)
        : Audio_MMSystem(std::make_shared<yb::SoundOutput>()), writes_(writes) {}
    void* Write() override {
        writes_.fetch_add(1, std::memory_order_relaxed);
        return Audio_MMSystem::Write();
    }

private:
    std::atomic<int>& writes_;
};

struct Tune {
    const char* name;
    yb::ResourceBlock bytes;
};

Tune PickTune() {
    const yb::ResourceBlock rudolph = yb::FindResource("IDR_RUDOLPH");
    if (!rudolph.empty()) {
        return {"IDR_RUDOLPH", rudolph};
    }
    return {yb::test::kTestTune, yb::test::TestPsid()};
}

struct PlayerRun {
    double perSecond = 0;                   // CPU seconds per second of audio
    std::map<std::string, double> threads;  // the same, by thread
};

PlayerRun PlayThroughPlayer(const Tune& tune, int seconds) {
    std::atomic<int> writes{0};
    yb::SidPlayer player([&writes] { return std::make_unique<CountingDriver>(writes); },
                         [&tune](std::string_view) { return tune.bytes; });
    const double start = CpuSeconds();
    const auto threadsStart = yb::bench::ThreadCpu();
    player.StartSong(tune.name, 93);
    player.Resume();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    PlayerRun run;
    run.threads = yb::bench::ThreadCpuSince(threadsStart);
    player.Stop();
    const double audio = writes.load() / 4.0;
    run.perSecond = (CpuSeconds() - start) / audio;
    for (auto& [name, cpu] : run.threads) {
        cpu /= audio;
    }
    return run;
}

// CPU seconds per second of audio for a bare render of `seconds`, one
// block after the other, or one block per quarter of a second if `paced`.
double RenderCost(const Tune& tune, int seconds, bool paced) {
    yb::test::DirectRender render(tune.bytes, 1);
    std::vector<unsigned char> block(kBlockBytes);
    const double start = CpuSeconds();
    auto next = std::chrono::steady_clock::now();
    for (int b = 0; b < seconds * 4; ++b) {
        render.Render(block.data(), kBlockBytes);
        if (paced) {
            next += std::chrono::milliseconds(250);
            std::this_thread::sleep_until(next);
        }
    }
    return (CpuSeconds() - start) / seconds;
}

}  // namespace

int main(int argc, char** argv) {
    const int seconds = std::max(1, yb::bench::IntOption(argc, argv, "--seconds=", 10));
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const Tune tune = PickTune();

    const double floorBefore = RenderCost(tune, seconds, false);
    const PlayerRun player = PlayThroughPlayer(tune, seconds);
    const double floorAfter = RenderCost(tune, seconds, false);
    const double paced = RenderCost(tune, seconds, true);
    const double floor = (floorBefore + floorAfter) / 2;

    std::printf("tune                  %s, %d s (%s)\n", tune.name, seconds, std::getenv("SDL_AUDIODRIVER"));
    std::printf("bare render (floor)   %.3f ms CPU per second of audio (%.3f before, %.3f after)\n", floor * 1e3,
                floorBefore * 1e3, floorAfter * 1e3);
    std::printf("paced bare render     %.3f ms CPU per second of audio\n", paced * 1e3);
    std::printf("whole player          %.3f ms CPU per second of audio\n", player.perSecond * 1e3);
    for (const auto& [name, cpu] : player.threads) {
        std::printf("  thread %-14s %.3f ms per second of audio\n", name.c_str(), cpu * 1e3);
    }
    std::printf("ratio to floor        %.4f (goal <= 1.02)\n", player.perSecond / floor);
    std::printf("ratio to paced render %.4f\n", player.perSecond / paced);
    return 0;
}
