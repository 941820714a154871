// CPU per second of playback of each embedded tune, three ways:
//   layer: the audio layer plays the tune looping on SDL's output (the dummy
//          driver unless SDL_AUDIODRIVER says otherwise) in real time; the
//          process's CPU time over the seconds the output pulled;
//   idle:  the same output open with nothing playing, just before: what
//          the device's own thread costs, whoever feeds it;
//   floor: a bare loop renders the same stretch of the same image with the
//          same decoder and settings; the thread's CPU time, best of three.
// "ratio" is layer/floor; "net" is (layer - idle)/floor, the layer's own
// cost on top of decoding (goal 1.05).
//
// Usage: modstream_bench [seconds of playback per tune, default 20]
#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "assets/Resources.h"
#include "playback/AudioLayer.h"

namespace {

using namespace yb;

constexpr double kRate = SoundOutput::kRate;
constexpr std::size_t kBlock = 1024;  // frames the floor renders per call, as a device pull

double CpuSeconds(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

struct Tune {
    const char* resource;
    bool module;
};

struct Playback {
    double cpuPerSecond = 0;  // seconds of CPU per second of sound
    uint64_t skipFrames = 0;  // frames played before the measured stretch
    uint64_t frames = 0;      // frames in the measured stretch
    uint64_t underrunFrames = 0;
    double startMs = 0;  // wall time of load, flags and start on the caller's thread
};

// CPU seconds per second while `layer` plays for `seconds`; the frames the
// output pulled meanwhile go to `stretch`.
double Measure(const DeviceAudioLayer& layer, double seconds, Playback& stretch) {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // past the first fill
    stretch.skipFrames = layer.PulledFrames();
    const double cpu = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    const double spent = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpu;
    stretch.frames = layer.PulledFrames() - stretch.skipFrames;
    return spent / (static_cast<double>(stretch.frames) / kRate);
}

double IdleOutput(double seconds) {
    DeviceAudioLayer layer{std::make_shared<SoundOutput>()};
    layer.Init();
    Playback stretch;
    return Measure(layer, seconds, stretch);
}

Playback ThroughLayer(const Tune& tune, AudioImage image, double seconds) {
    DeviceAudioLayer layer{std::make_shared<SoundOutput>()};
    layer.Init();
    const auto start = std::chrono::steady_clock::now();
    const ChannelHandle channel = tune.module ? layer.LoadModule(image) : layer.CreateStream(image);
    layer.SetFlags(channel, kChannelLoop);
    layer.Start(channel);
    Playback p;
    p.startMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    p.cpuPerSecond = Measure(layer, seconds, p);
    p.underrunFrames = layer.UnderrunFrames();
    layer.Release();
    return p;
}

double BareDecode(const Tune& tune, AudioImage image, const Playback& stretch) {
    std::vector<int16_t> block(kBlock * SoundOutput::kChannels);
    double best = 1e9;
    for (int run = 0; run < 3; ++run) {
        auto decoder = tune.module ? OpenModuleDecoder(image) : OpenStreamDecoder(image);
        decoder->SetLoop(true);
        for (uint64_t done = 0; done < stretch.skipFrames; done += kBlock) {
            decoder->Render(block.data(), kBlock);
        }
        const double cpu = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        for (uint64_t done = 0; done < stretch.frames; done += kBlock) {
            decoder->Render(block.data(), kBlock);
        }
        best = std::min(best, CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - cpu);
    }
    return best / (static_cast<double>(stretch.frames) / kRate);
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 20.0;
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::printf("%-12s %7s %9s %8s %9s %7s %7s %9s %9s\n", "tune", "seconds", "layer", "idle", "floor", "ratio", "net",
                "underrun", "start");
    std::printf("%-12s %7s %9s %8s %9s %7s %7s %9s %9s\n", "", "", "ms/s", "ms/s", "ms/s", "", "", "frames", "ms");
    for (const Tune& tune : {Tune{"IDR_WISHYOU", false}, Tune{"IDR_FELIZ", true}}) {
        const AudioImage image = FindResource(tune.resource);
        if (image.empty()) {
            std::printf("%-12s not embedded in this build\n", tune.resource);
            continue;
        }
        const double idle = IdleOutput(seconds);
        const Playback layer = ThroughLayer(tune, image, seconds);
        const double floor = BareDecode(tune, image, layer);
        std::printf("%-12s %7.1f %9.3f %8.3f %9.3f %7.3f %7.3f %9llu %9.2f\n", tune.resource,
                    static_cast<double>(layer.frames) / kRate, layer.cpuPerSecond * 1e3, idle * 1e3, floor * 1e3,
                    layer.cpuPerSecond / floor, (layer.cpuPerSecond - idle) / floor,
                    static_cast<unsigned long long>(layer.underrunFrames), layer.startMs);
    }
    return 0;
}
