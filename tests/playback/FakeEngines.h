// Stand-ins for the SID player's sound driver and the audio layer that
// sound nothing and open no device: they count every open and close of an
// output, and see whether two engines ever held one at once.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "playback/AudioBase.h"
#include "playback/AudioLayer.h"
#include "playback/Jukebox.h"

namespace yb::test {

// Shared by both engines; the SID driver's side runs on the player's thread.
struct EngineLog {
    std::atomic<int> sidOpen{0};
    std::atomic<int> layerOpen{0};
    std::atomic<int> sidCloses{0};
    std::atomic<int> layerReleases{0};
    std::atomic<int> layerStops{0};
    std::atomic<bool> overlapped{false};
    std::atomic<bool> layerHeld{false};
    void Check() {
        if (sidOpen > 0 && layerOpen > 0) {
            overlapped = true;
        }
    }
};

// Takes each block as an output that plays it would, a quarter of a second
// later, or at once after Interrupt.
class FakeSidDriver final : public AudioBase {
public:
    explicit FakeSidDriver(EngineLog& log) : log_(log) {}

    void* Open(AudioFormat& f) override {
        f.blockSize = f.channels * (f.precision / 8) * (f.sampleRate / 4);
        f.encoding = kEncodingSigned;
        format = f;
        block_.assign(f.blockSize, 0);
        {
            std::lock_guard<std::mutex> hold(lock_);
            interrupted_ = false;
        }
        currentBlock = block_.data();
        ++log_.sidOpen;
        log_.Check();
        return currentBlock;
    }
    void* Reset() override { return currentBlock; }
    void* Write() override {
        std::unique_lock<std::mutex> hold(lock_);
        changed_.wait_for(hold, std::chrono::milliseconds(250), [this] { return interrupted_; });
        return currentBlock;
    }
    void Close() override {
        if (currentBlock != nullptr) {
            --log_.sidOpen;
            ++log_.sidCloses;
        }
        currentBlock = nullptr;
    }
    void Hold() override {}
    void Interrupt() override {
        {
            std::lock_guard<std::mutex> hold(lock_);
            interrupted_ = true;
        }
        changed_.notify_all();
    }

private:
    EngineLog& log_;
    std::vector<unsigned char> block_;
    std::mutex lock_;
    std::condition_variable changed_;
    bool interrupted_ = false;
};

// Gives a channel for every image that holds bytes while the output is open.
class FakeLayer final : public AudioLayer {
public:
    explicit FakeLayer(EngineLog& log) : log_(log) {}

    bool Init() override {
        if (open_) {
            return false;
        }
        open_ = true;
        ++log_.layerOpen;
        log_.Check();
        return true;
    }
    ChannelHandle CreateStream(AudioImage image) override { return Load(image); }
    ChannelHandle LoadModule(AudioImage image) override { return Load(image); }
    bool SetFlags(ChannelHandle channel, uint32_t) override { return channel != 0; }
    bool Start(ChannelHandle channel) override { return channel != 0; }
    bool Stop(ChannelHandle channel) override {
        ++log_.layerStops;
        return channel != 0;
    }
    void Hold(bool held) override { log_.layerHeld = held; }
    void Release() override {
        ++log_.layerReleases;
        log_.layerHeld = false;
        if (open_) {
            open_ = false;
            --log_.layerOpen;
        }
    }

private:
    ChannelHandle Load(AudioImage image) { return open_ && !image.empty() ? ++lastHandle_ : 0; }

    EngineLog& log_;
    bool open_ = false;
    ChannelHandle lastHandle_ = 0;
};

// Music on the stand-ins, with no sound output at all.
inline MusicOutputs FakeOutputs(EngineLog& log) {
    MusicOutputs outputs;
    outputs.sidDriver = [&log] { return std::make_unique<FakeSidDriver>(log); };
    outputs.audioLayer = std::make_unique<FakeLayer>(log);
    return outputs;
}

}  // namespace yb::test
