#include "platform/WaveOut.h"

#include "platform/SoundOutput.h"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <new>

namespace yb {
namespace {

// Blocks that may be queued at once; the wave driver queues three at most.
constexpr std::size_t kQueueCapacity = 8;

// YB-DEPART(wave-format): 44,100 Hz only
// The shared output plays 44,100 Hz only; 8-bit (unsigned) and 16-bit
// (signed, little-endian) samples, mono or stereo, are widened to its
// stereo 16-bit frames as they are pulled.
bool Playable(const WaveFormat& format) {
    return format.formatTag == 1 && format.samplesPerSec == SoundOutput::kRate &&
           (format.channels == 1 || format.channels == 2) &&
           (format.bitsPerSample == 8 || format.bitsPerSample == 16) &&
           format.blockAlign == format.channels * format.bitsPerSample / 8;
}

int16_t Sample(const unsigned char* at, uint16_t bits) {
    if (bits == 8) {
        return static_cast<int16_t>((at[0] - 128) * 256);
    }
    return static_cast<int16_t>(at[0] | (at[1] << 8));
}

// Clears the in-queue bit before raising done, so that a thread that sees
// the block done may unprepare it at once.
void MarkDone(WaveHeader& header) {
    header.flags.fetch_and(~kWaveInQueue, std::memory_order_relaxed);
    header.flags.fetch_or(kWaveDone, std::memory_order_release);
}

class SdlWaveOut final : public WaveOut, private SoundSource {
public:
    explicit SdlWaveOut(std::shared_ptr<SoundOutput> output) : output_(std::move(output)) {}
    ~SdlWaveOut() override { Close(); }

    bool Open(const WaveFormat& format) override;
    void Close() override;
    bool Prepare(WaveHeader& header) override;
    bool Unprepare(WaveHeader& header) override;
    bool Write(WaveHeader& header) override;
    bool Reset() override;
    bool WaitDone(const WaveHeader& header, std::chrono::milliseconds limit) override;
    void Interrupt() override;

    WaveMemory Allocate(std::size_t bytes) override { return ::operator new(bytes, std::nothrow); }
    // This memory never moves: locking gives its own address.
    void* Lock(WaveMemory memory) override { return memory; }
    void Unlock(WaveMemory) override {}
    void Free(WaveMemory memory) override { ::operator delete(memory); }

    uint64_t Underruns() const override { return underruns_.load(std::memory_order_relaxed); }

private:
    // The output's thread.
    void FillFrames(int16_t* frames, std::size_t frameCount) noexcept override;
    bool Fill(int16_t* frames, std::size_t frameCount);

    // Caller holds lock_.
    void ReleaseAll();

    std::shared_ptr<SoundOutput> output_;
    bool open_ = false;
    WaveFormat format_;  // read by the output's thread only while open

    std::mutex lock_;  // the queue; held by the output's thread only while it copies
    std::condition_variable released_;
    std::array<WaveHeader*, kQueueCapacity> queue_{};
    std::size_t head_ = 0;
    std::size_t count_ = 0;
    std::size_t offset_ = 0;            // bytes of the head block already played
    std::atomic<bool> started_{false};  // a block was queued since Open or Reset; set under lock_
    bool interrupted_ = false;          // since the last Open; under lock_
    std::atomic<uint64_t> underruns_{0};
};

bool SdlWaveOut::Open(const WaveFormat& format) {
    if (open_ || !Playable(format)) {
        return false;
    }
    {
        std::lock_guard<std::mutex> hold(lock_);
        format_ = format;
        head_ = count_ = offset_ = 0;
        started_ = false;
        interrupted_ = false;
    }
    open_ = output_->Attach(*this);
    return open_;
}

void SdlWaveOut::Close() {
    if (!open_) {
        return;
    }
    Reset();
    output_->Detach(*this);
    open_ = false;
}

bool SdlWaveOut::Prepare(WaveHeader& header) {
    if (!open_) {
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
    if (!open_ || (flags & kWavePrepared) == 0 || (flags & kWaveInQueue) != 0) {
        return false;
    }
    bool queued = false;
    const auto enqueue = [&] {
        std::lock_guard<std::mutex> hold(lock_);
        if (interrupted_) {
            header.flags.store(flags | kWaveDone, std::memory_order_release);
            queued = true;
        } else if (count_ < queue_.size()) {
            header.flags.store((flags & ~kWaveDone) | kWaveInQueue, std::memory_order_relaxed);
            queue_[(head_ + count_) % queue_.size()] = &header;
            ++count_;
            started_ = queued = true;
        }
    };
    // The first block is heard at once, not behind the silence given while
    // there was none. The device's lock comes before ours, as in a pull.
    if (started_.load(std::memory_order_relaxed)) {
        enqueue();
    } else {
        output_->Restart(*this, enqueue);
    }
    return queued;
}

bool SdlWaveOut::Reset() {
    if (!open_) {
        return false;
    }
    // What the device holds queued goes too, so the output falls silent at
    // once. The device's lock comes before ours, as in a pull.
    output_->Restart(*this, [this] {
        std::lock_guard<std::mutex> hold(lock_);
        ReleaseAll();
        started_ = false;
    });
    released_.notify_all();
    return true;
}

bool SdlWaveOut::WaitDone(const WaveHeader& header, std::chrono::milliseconds limit) {
    const auto done = [&] { return (header.flags.load(std::memory_order_acquire) & kWaveDone) != 0; };
    std::unique_lock<std::mutex> hold(lock_);
    return released_.wait_for(hold, limit, done);
}

void SdlWaveOut::Interrupt() {
    {
        std::lock_guard<std::mutex> hold(lock_);
        interrupted_ = true;
        ReleaseAll();
    }
    released_.notify_all();
}

// YB-DEPART(wave-lost-device): a lost device marks every queued block done
void SdlWaveOut::ReleaseAll() {
    for (; count_ > 0; --count_) {
        MarkDone(*queue_[head_]);
        head_ = (head_ + 1) % queue_.size();
    }
    offset_ = 0;
}

void SdlWaveOut::FillFrames(int16_t* frames, std::size_t frameCount) noexcept {
    if (Fill(frames, frameCount)) {
        released_.notify_all();
    }
}

// Widens queued frames into the output's stereo frames; silence where the
// queue runs dry. True when a block was finished.
bool SdlWaveOut::Fill(int16_t* frames, std::size_t frameCount) {
    bool finished = false;
    std::lock_guard<std::mutex> hold(lock_);
    const std::size_t frameBytes = format_.blockAlign;
    const std::size_t sampleBytes = format_.bitsPerSample / 8;
    std::size_t done = 0;
    while (done < frameCount && count_ > 0) {
        WaveHeader& head = *queue_[head_];
        const std::size_t left = (head.bufferLength - offset_) / frameBytes;
        const std::size_t n = std::min(frameCount - done, left);
        const unsigned char* from = head.data + offset_;
        for (std::size_t i = 0; i < n; ++i, from += frameBytes, ++done) {
            frames[2 * done] = Sample(from, format_.bitsPerSample);
            frames[2 * done + 1] = Sample(from + (format_.channels - 1) * sampleBytes, format_.bitsPerSample);
        }
        offset_ += n * frameBytes;
        if (head.bufferLength - offset_ < frameBytes) {
            MarkDone(head);
            head_ = (head_ + 1) % queue_.size();
            --count_;
            offset_ = 0;
            finished = true;
        }
    }
    if (done < frameCount) {
        std::fill(frames + 2 * done, frames + 2 * frameCount, int16_t{0});
        if (started_) {
            underruns_.fetch_add(1, std::memory_order_relaxed);
        }
    }
    return finished;
}

}  // namespace

std::unique_ptr<WaveOut> MakeSystemWaveOut(std::shared_ptr<SoundOutput> output) {
    return std::make_unique<SdlWaveOut>(std::move(output));
}

}  // namespace yb
