#include "WaveOut.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <new>

namespace yb {
namespace {

// Frames per device buffer: 1024 frames are 23 ms at 44,100 Hz. SDL's
// timer-paced drivers keep real time with a power of two here. Every buffer
// wakes SDL's audio thread once, so larger ones cost less CPU; but closing
// the device waits out two or three buffers, and a block counts as played
// only at a buffer's end, so larger ones make a switch of tunes slower.
constexpr Uint16 kDeviceFrames = 1024;
// Blocks that may be queued at once; the wave driver queues three at most.
constexpr std::size_t kQueueCapacity = 8;

bool SampleFormat(const WaveFormat& format, SDL_AudioFormat& sdl) {
    if (format.formatTag != 1 || format.channels == 0 || format.channels > 255 ||
        format.samplesPerSec == 0 || format.samplesPerSec > 0x7FFFFFFF) {
        return false;
    }
    if (format.bitsPerSample == 8) {
        sdl = AUDIO_U8;
    } else if (format.bitsPerSample == 16) {
        sdl = AUDIO_S16LSB;
    } else {
        return false;
    }
    return true;
}

// Clears the in-queue bit before raising done, so that a thread that sees
// the block done may unprepare it at once.
void MarkDone(WaveHeader& header) {
    header.flags.fetch_and(~kWaveInQueue, std::memory_order_relaxed);
    header.flags.fetch_or(kWaveDone, std::memory_order_release);
}

class SdlWaveOut final : public WaveOut {
public:
    ~SdlWaveOut() override { Close(); }

    bool Open(const WaveFormat& format) override;
    void Close() override;
    bool Prepare(WaveHeader& header) override;
    bool Unprepare(WaveHeader& header) override;
    bool Write(WaveHeader& header) override;
    bool Reset() override;
    bool WaitDone(const WaveHeader& header, std::chrono::milliseconds limit) override;

    WaveMemory Allocate(std::size_t bytes) override { return ::operator new(bytes, std::nothrow); }
    void* Lock(WaveMemory memory) override { return memory; }
    void Unlock(WaveMemory) override {}
    void Free(WaveMemory memory) override { ::operator delete(memory); }

    uint64_t Underruns() const override { return underruns_.load(std::memory_order_relaxed); }

private:
    // SDL's audio thread.
    static void Feed(void* self, Uint8* stream, int len);
    bool Fill(Uint8* out, std::size_t len);

    // Caller holds lock_.
    void ReleaseAll();

    SDL_AudioDeviceID device_ = 0;
    bool running_ = false;  // unpaused: the output asks for samples

    std::mutex lock_;  // the queue; held by the audio thread only while it copies
    std::condition_variable released_;
    std::array<WaveHeader*, kQueueCapacity> queue_{};
    std::size_t head_ = 0;
    std::size_t count_ = 0;
    std::size_t offset_ = 0;  // bytes of the head block already played
    Uint8 silence_ = 0;
    std::atomic<uint64_t> underruns_{0};
};

bool SdlWaveOut::Open(const WaveFormat& format) {
    SDL_AudioSpec want{};
    if (device_ != 0 || !SampleFormat(format, want.format)) {
        return false;
    }
    want.freq = static_cast<int>(format.samplesPerSec);
    want.channels = static_cast<Uint8>(format.channels);
    want.samples = kDeviceFrames;
    want.callback = &SdlWaveOut::Feed;
    want.userdata = this;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return false;
    }
    SDL_AudioSpec have{};
    // No allowed changes: the device takes exactly this format, so the
    // samples we are given are the samples that play.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    std::lock_guard<std::mutex> hold(lock_);
    silence_ = have.silence;
    head_ = count_ = offset_ = 0;
    running_ = false;
    return true;
}

void SdlWaveOut::Close() {
    if (device_ == 0) {
        return;
    }
    Reset();
    SDL_CloseAudioDevice(device_);
    device_ = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlWaveOut::Prepare(WaveHeader& header) {
    if (device_ == 0) {
        return false;
    }
    header.flags.fetch_or(kWavePrepared, std::memory_order_relaxed);
    return true;
}

bool SdlWaveOut::Unprepare(WaveHeader& header) {
    if ((header.flags.load(std::memory_order_acquire) & kWaveInQueue) != 0) {
        return false;
    }
    header.flags.fetch_and(~kWavePrepared, std::memory_order_relaxed);
    return true;
}

bool SdlWaveOut::Write(WaveHeader& header) {
    const uint32_t flags = header.flags.load(std::memory_order_relaxed);
    if (device_ == 0 || (flags & kWavePrepared) == 0 || (flags & kWaveInQueue) != 0) {
        return false;
    }
    {
        std::lock_guard<std::mutex> hold(lock_);
        if (count_ == queue_.size()) {
            return false;
        }
        header.flags.store((flags & ~kWaveDone) | kWaveInQueue, std::memory_order_relaxed);
        queue_[(head_ + count_) % queue_.size()] = &header;
        ++count_;
    }
    // SDL's device lock is taken outside ours: the audio thread holds it
    // while it calls Feed, which takes ours.
    if (!running_) {
        running_ = true;
        SDL_PauseAudioDevice(device_, 0);
    }
    return true;
}

bool SdlWaveOut::Reset() {
    if (device_ == 0) {
        return false;
    }
    // Pausing first means the audio thread is out of Feed and stays out.
    SDL_PauseAudioDevice(device_, 1);
    running_ = false;
    {
        std::lock_guard<std::mutex> hold(lock_);
        ReleaseAll();
    }
    released_.notify_all();
    return true;
}

bool SdlWaveOut::WaitDone(const WaveHeader& header, std::chrono::milliseconds limit) {
    const auto done = [&] { return (header.flags.load(std::memory_order_acquire) & kWaveDone) != 0; };
    {
        std::unique_lock<std::mutex> hold(lock_);
        if (released_.wait_for(hold, limit, done)) {
            return true;
        }
    }
    // A lost output never calls Feed again; its queued blocks are done.
    if (device_ != 0 && SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_STOPPED) {
        std::lock_guard<std::mutex> hold(lock_);
        ReleaseAll();
    }
    return done();
}

void SdlWaveOut::ReleaseAll() {
    for (; count_ > 0; --count_) {
        MarkDone(*queue_[head_]);
        head_ = (head_ + 1) % queue_.size();
    }
    offset_ = 0;
}

void SdlWaveOut::Feed(void* self, Uint8* stream, int len) {
    auto* out = static_cast<SdlWaveOut*>(self);
    if (out->Fill(stream, static_cast<std::size_t>(len))) {
        out->released_.notify_all();
    }
}

// Copies queued bytes into the device's buffer; silence where the queue
// runs dry. True when a block was finished.
bool SdlWaveOut::Fill(Uint8* out, std::size_t len) {
    bool finished = false;
    std::lock_guard<std::mutex> hold(lock_);
    while (len > 0 && count_ > 0) {
        WaveHeader& head = *queue_[head_];
        const std::size_t n = std::min<std::size_t>(len, head.bufferLength - offset_);
        std::memcpy(out, head.data + offset_, n);
        out += n;
        len -= n;
        offset_ += n;
        if (offset_ == head.bufferLength) {
            MarkDone(head);
            head_ = (head_ + 1) % queue_.size();
            --count_;
            offset_ = 0;
            finished = true;
        }
    }
    if (len > 0) {
        std::memset(out, silence_, len);
        underruns_.fetch_add(1, std::memory_order_relaxed);
    }
    return finished;
}

}  // namespace

std::unique_ptr<WaveOut> MakeSystemWaveOut() { return std::make_unique<SdlWaveOut>(); }

}  // namespace yb
