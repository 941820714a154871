// The main window's two sound outputs, the real ones, each noting on a
// steady clock the moments that the selection bench times: a SID playback's
// first Write and its Close, the audio layer's Start and Release.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>

#include "playback/AudioLayer.h"
#include "playback/Audio_MMSystem.h"

namespace yb::bench {

// Nanoseconds on the steady clock.
inline int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

inline double Ms(int64_t ns) { return static_cast<double>(ns) * 1e-6; }

// Written by the SID worker's thread and the user-interface thread, read by
// the bench on the user-interface thread.
struct Stamps {
    std::shared_ptr<SoundOutput> sound = std::make_shared<SoundOutput>();  // the one output of the run
    std::atomic<int64_t> sidFirstWrite{0};                                 // of the latest playback
    std::atomic<int64_t> sidCloseBegin{0};                                 // of the latest close of an open driver
    std::atomic<int64_t> sidCloseEnd{0};
    std::atomic<int64_t> layerStarted{0};       // when the latest Start returned
    std::atomic<uint64_t> pulledAtStart{0};     // the device's pulled frames then
    std::atomic<int64_t> layerReleaseBegin{0};  // of the latest release of an open output
    std::atomic<int64_t> layerReleaseEnd{0};
};

// The real wave output driver, stamping its first Write and its Close.
class StampingDriver final : public Audio_MMSystem {
public:
    explicit StampingDriver(Stamps& stamps) : Audio_MMSystem(stamps.sound), stamps_(stamps) {}

    void* Open(AudioFormat& fmt) override {
        writes_ = 0;
        return Audio_MMSystem::Open(fmt);
    }
    void* Write() override {
        if (writes_++ == 0) {
            stamps_.sidFirstWrite.store(NowNs(), std::memory_order_release);
        }
        return Audio_MMSystem::Write();
    }
    void Close() override {
        const bool open = currentBlock != nullptr;
        const int64_t begin = NowNs();
        Audio_MMSystem::Close();
        if (open) {
            stamps_.sidCloseBegin.store(begin, std::memory_order_release);
            stamps_.sidCloseEnd.store(NowNs(), std::memory_order_release);
        }
    }

private:
    Stamps& stamps_;
    int writes_ = 0;
};

// The real audio layer, stamping each Start and Release.
class StampingLayer final : public AudioLayer {
public:
    explicit StampingLayer(Stamps& stamps) : stamps_(stamps), inner_(stamps.sound) {}

    bool Init() override { return inner_.Init(); }
    ChannelHandle CreateStream(AudioImage image) override { return inner_.CreateStream(image); }
    ChannelHandle LoadModule(AudioImage image) override { return inner_.LoadModule(image); }
    bool SetFlags(ChannelHandle c, uint32_t flags) override { return inner_.SetFlags(c, flags); }
    bool Start(ChannelHandle c) override {
        const bool started = inner_.Start(c);
        stamps_.pulledAtStart.store(inner_.PulledFrames(), std::memory_order_release);
        stamps_.layerStarted.store(NowNs(), std::memory_order_release);
        return started;
    }
    bool Stop(ChannelHandle c) override { return inner_.Stop(c); }
    void Release() override {
        const int64_t begin = NowNs();
        inner_.Release();
        stamps_.layerReleaseBegin.store(begin, std::memory_order_release);
        stamps_.layerReleaseEnd.store(NowNs(), std::memory_order_release);
    }

    const DeviceAudioLayer& Device() const { return inner_; }

private:
    Stamps& stamps_;
    DeviceAudioLayer inner_;
};

}  // namespace yb::bench
