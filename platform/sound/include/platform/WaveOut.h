// Block-queued PCM output to the default sound device.
//
// The caller hands the device fixed-size blocks of samples; the device plays
// them in order and raises kWaveDone in a block's header once it has taken
// every byte of it. The caller owns the block and header memory (taken from
// the device's Allocate/Lock) and may refill a block only when it is done.
//
// One thread at a time calls a WaveOut, but for Interrupt; the device's own
// audio thread only sets done flags. While the output has no device to play
// on (none opened yet, or the sound server gone), queued blocks wait for one
// and play on from where they were once it comes; Interrupt ends any wait.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace yb {

// The PCM format of an output: integer samples, interleaved channels.
// Keeps the old platform's format record: the wave driver fills it field by field.
struct WaveFormat {
    uint16_t formatTag = 1;  // 1: PCM, the only one there is
    uint16_t channels = 0;
    uint32_t samplesPerSec = 0;
    uint32_t avgBytesPerSec = 0;
    uint16_t blockAlign = 0;     // bytes per frame
    uint16_t bitsPerSample = 0;  // 8 (unsigned samples) or 16 (signed, little-endian)
};

// Header flags. Prepared and in-queue keep the old platform's header states:
// the wave driver prepares and unprepares each block and reports each failure.
inline constexpr uint32_t kWaveDone = 1;      // the device has finished with the block
inline constexpr uint32_t kWavePrepared = 2;  // between Prepare and Unprepare
inline constexpr uint32_t kWaveInQueue = 4;   // queued and not yet done

// One block as the device sees it. `flags` is written by the device's audio
// thread, hence atomic. Keeps the old platform's block header, one per block.
struct WaveHeader {
    unsigned char* data = nullptr;
    uint32_t bufferLength = 0;  // bytes
    std::atomic<uint32_t> flags{0};
};

// Memory that a block or header lives in: allocated, then locked for its
// address. A handle is null when nothing was allocated. Keeps the old
// platform's movable memory: the driver reports failed allocation and lock apart.
using WaveMemory = void*;

class WaveOut {
public:
    WaveOut() = default;
    WaveOut(const WaveOut&) = delete;
    WaveOut& operator=(const WaveOut&) = delete;
    virtual ~WaveOut() = default;

    // Opens the output for `format`: 44,100 Hz, 8 or 16 bits, mono or
    // stereo, never resampled. False for another format or when no output
    // opens. The output plays silence until the first block is queued.
    virtual bool Open(const WaveFormat& format) = 0;
    // Stops output, marks queued blocks done and releases the output.
    virtual void Close() = 0;

    // Prepare before queuing; Unprepare fails while the block is queued
    // and succeeds, doing nothing, on a header that was never prepared.
    virtual bool Prepare(WaveHeader& header) = 0;
    virtual bool Unprepare(WaveHeader& header) = 0;
    // Queues a prepared block behind those already queued.
    virtual bool Write(WaveHeader& header) = 0;
    // Stops output at once and marks every queued block done.
    virtual bool Reset() = 0;

    // Blocks until `header` is done or `limit` has passed; true when done.
    virtual bool WaitDone(const WaveHeader& header, std::chrono::milliseconds limit) = 0;

    // Any thread: marks every queued block done at once, unheard, and every
    // block queued later until the next Open, so that the thread that
    // writes stops waiting on the device, whatever the device does.
    virtual void Interrupt() = 0;

    virtual WaveMemory Allocate(std::size_t bytes) = 0;
    virtual void* Lock(WaveMemory memory) = 0;
    virtual void Unlock(WaveMemory memory) = 0;
    virtual void Free(WaveMemory memory) = 0;

    // Times the device found the queue empty and played silence instead.
    virtual uint64_t Underruns() const = 0;
};

class SoundOutput;

// The system's sound output: a source of `output`, attached while open.
std::unique_ptr<WaveOut> MakeSystemWaveOut(std::shared_ptr<SoundOutput> output);

}  // namespace yb
