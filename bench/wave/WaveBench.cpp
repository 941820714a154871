// Plays a tone through the wave output driver on the system's output for
// a while and reports what the driver cost: CPU time per second of audio
// (our writer thread and the output's audio thread together), underruns,
// and that cost next to the SID engine's cost for the same second.
//
//   wave_bench [--seconds=N] [--idle]
//
// N defaults to 10; the figure that counts is --seconds=60. Unless --idle,
// a child process spins on the other core for the whole run. With no
// SDL_AUDIODRIVER set, SDL's dummy output (paced like a sound card) is used.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bench/support/CpuTime.h"
#include "bench/support/Options.h"
#include "bench/support/Spinner.h"
#include "platform/SoundOutput.h"
#include "playback/Audio_MMSystem.h"
#include "tests/playback/TestTune.h"
#include "tests/support/DirectRender.h"

namespace {

using yb::bench::CpuSeconds;

struct DriverRun {
    double cpu = 0;
    double audio = 0;  // seconds played
    unsigned long long underruns = 0;
    std::map<std::string, double> threads;  // CPU seconds while playing
};

DriverRun PlayTone(int seconds) {
    std::vector<unsigned char> tone(22050);
    for (std::size_t i = 0; i + 1 < tone.size(); i += 2) {
        const auto sample = static_cast<int16_t>(8000 * std::sin(2 * M_PI * 440.0 * (i / 2) / 44100.0));
        std::memcpy(&tone[i], &sample, 2);
    }
    auto output = yb::MakeSystemWaveOut(std::make_shared<yb::SoundOutput>());
    yb::WaveOut* device = output.get();
    yb::Audio_MMSystem driver(std::move(output));
    yb::AudioFormat format;
    format.sampleRate = 44100;
    format.precision = 16;
    format.channels = 1;
    DriverRun run;
    if (driver.Open(format) == nullptr) {
        std::fprintf(stderr, "wave_bench: %s\n", driver.errorText);
        std::exit(1);
    }
    const double cpuStart = CpuSeconds();
    const auto threadsStart = yb::bench::ThreadCpu();
    const int blocks = seconds * 4;
    for (int b = 0; b < blocks; ++b) {
        std::memcpy(driver.currentBlock, tone.data(), format.blockSize);
        driver.Write();
    }
    run.threads = yb::bench::ThreadCpuSince(threadsStart);
    driver.Close();
    run.cpu = CpuSeconds() - cpuStart;
    run.audio = blocks / 4.0;
    run.underruns = device->Underruns();
    return run;
}

// CPU seconds that the SID engine spends on one second of audio.
double EngineCostPerSecond() {
    yb::ResourceBlock tune = yb::FindResource("IDR_RUDOLPH");
    if (tune.empty()) {
        tune = yb::test::TestPsid();
    }
    yb::test::DirectRender render(tune, 1);
    std::vector<unsigned char> block(22050);
    constexpr int kBlocks = 40;
    const double start = CpuSeconds();
    for (int b = 0; b < kBlocks; ++b) {
        render.Render(block.data(), static_cast<uint_least32_t>(block.size()));
    }
    return (CpuSeconds() - start) / (kBlocks / 4.0);
}

}  // namespace

int main(int argc, char** argv) {
    const int seconds = std::max(1, yb::bench::IntOption(argc, argv, "--seconds=", 10));
    const bool busy = !yb::bench::FlagOption(argc, argv, "--idle");
    setenv("SDL_AUDIODRIVER", "dummy", 0);

    yb::bench::Spinner spinner(busy);
    const DriverRun run = PlayTone(seconds);
    spinner.Stop();
    const double engine = EngineCostPerSecond();

    const double perSecond = run.cpu / run.audio;
    std::printf("audio played          %.1f s (%s, other core %s)\n", run.audio, std::getenv("SDL_AUDIODRIVER"),
                busy ? "busy" : "idle");
    std::printf("driver CPU            %.3f ms per second of audio (%.4f %% of one core)\n", perSecond * 1e3,
                perSecond * 100);
    for (const auto& [name, cpu] : run.threads) {
        std::printf("  thread %-14s %.3f ms per second of audio\n", name.c_str(), cpu / run.audio * 1e3);
    }
    std::printf("underruns             %llu\n", run.underruns);
    std::printf("SID engine CPU        %.3f ms per second of audio\n", engine * 1e3);
    std::printf("driver / engine       %.3f %%\n", 100 * perSecond / engine);
    return 0;
}
