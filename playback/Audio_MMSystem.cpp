/*
 * Plays PCM through a wave device as a ring of blocks, each with a header whose done flag tells
 * whether the block is free. Open sizes and allocates the ring, and each Write queues the filled
 * block and waits for the one after it, which becomes the next to fill. Close, which also cleans
 * up after a failed Open, stops the device, waits a limited time for queued blocks and frees them
 * before closing it.
 */
#include "playback/Audio_MMSystem.h"

#include <chrono>
#include <new>

namespace yb {
namespace {

// Word for word the old platform driver's failure texts, which are its interface.
constexpr const char* kAlreadyOpen = "MMSYSTEM ERROR: Audio device already open.";
constexpr const char* kCantOpen = "MMSYSTEM ERROR: Can't open wave out device.";
constexpr const char* kCantAllocate = "MMSYSTEM ERROR: Can't allocate global memory.";
constexpr const char* kCantLock = "MMSYSTEM ERROR: Can't lock global memory.";
constexpr const char* kNotOpen = "MMSYSTEM ERROR: Device not open.";
constexpr const char* kPrepareFailed = "MMSYSTEM ERROR: Error in waveOutPrepareHeader.";
constexpr const char* kWriteFailed = "MMSYSTEM ERROR: Error in waveOutWrite.";
constexpr const char* kUnprepareFailed = "MMSYSTEM ERROR: Error in waveOutUnprepareHeader.";
constexpr const char* kResetFailed = "MMSYSTEM ERROR: Error in waveOutReset.";

// A wait for a done flag ends as soon as the device sets it, or after one
// of these slices, when the device looks whether it was lost. Close gives
// up after kCloseWaits slices (10 s) and closes the device anyway.
constexpr std::chrono::milliseconds kWriteSlice{250};
constexpr std::chrono::milliseconds kCloseSlice{20};
constexpr int kCloseWaits = 500;

// YB-DEPART(wave-waits): done flags are waited on, not polled
bool IsDone(const WaveHeader& header) { return (header.flags.load(std::memory_order_acquire) & kWaveDone) != 0; }

WaveFormat PcmFormat(const AudioFormat& format) {
    WaveFormat wave;
    wave.channels = static_cast<uint16_t>(format.channels);
    wave.samplesPerSec = format.sampleRate;
    wave.bitsPerSample = static_cast<uint16_t>(format.precision);
    wave.blockAlign = static_cast<uint16_t>(format.channels * (format.precision / 8));
    wave.avgBytesPerSec = wave.blockAlign * format.sampleRate;
    return wave;
}

}  // namespace

Audio_MMSystem::Audio_MMSystem(std::unique_ptr<WaveOut> waveOut) : output(std::move(waveOut)) {}

Audio_MMSystem::Audio_MMSystem(std::shared_ptr<SoundOutput> sound)
    : Audio_MMSystem(MakeSystemWaveOut(std::move(sound))) {}

Audio_MMSystem::~Audio_MMSystem() { Close(); }

void* Audio_MMSystem::Open(AudioFormat& fmt) {
    if (isOpen) {
        errorText = kAlreadyOpen;
        return nullptr;
    }
    isOpen = true;
    // Cleared before anything can fail, so that a Close after a partial allocation releases just
    // what this Open obtained.
    for (int i = 0; i < kBlocks; ++i) {
        blockMemory[i] = nullptr;
        headers[i] = nullptr;
        headerMemory[i] = nullptr;
    }
    const WaveFormat wave = PcmFormat(fmt);
    // A quarter of a second of whole frames.
    blockBytes = wave.blockAlign * (fmt.sampleRate / 4);
    // The rate is divided first and the remainder dropped, which keeps the block a multiple of
    // blockAlign: 22050 Hz mono 8-bit gives 1 * 5512 = 5512 bytes, 44100 Hz stereo 16-bit gives 4
    // * 11025 = 44100.
    fmt.blockSize = blockBytes;

    if (!output->Open(wave)) {
        errorText = kCantOpen;
        Close();
        return nullptr;
    }
    // Set only once the device is open: Close takes a null device to mean that there is nothing to
    // reset or free.
    device = output.get();
    format = fmt;
    for (int i = 0; i < kBlocks; ++i) {
        if (!AllocateBlock(i)) {
            Close();
            return nullptr;
        }
    }
    fmt.encoding = fmt.precision == 8 ? kEncodingUnsigned : kEncodingSigned;
    blockIndex = 0;
    currentBlock = blocks[0];
    return currentBlock;
}

// Block i and its header, the header marked done so that the block is free.
bool Audio_MMSystem::AllocateBlock(int i) {
    blockMemory[i] = device->Allocate(blockBytes);
    if (blockMemory[i] == nullptr) {
        errorText = kCantAllocate;
        return false;
    }
    blocks[i] = static_cast<unsigned char*>(device->Lock(blockMemory[i]));
    if (blocks[i] == nullptr) {
        errorText = kCantLock;
        return false;
    }
    headerMemory[i] = device->Allocate(sizeof(WaveHeader));
    if (headerMemory[i] == nullptr) {
        errorText = kCantAllocate;
        return false;
    }
    void* place = device->Lock(headerMemory[i]);
    if (place == nullptr) {
        errorText = kCantLock;
        return false;
    }
    // The header is built in memory from the device, so ReleaseBlock has to run its destructor by
    // hand before freeing that memory.
    headers[i] = new (place) WaveHeader;
    headers[i]->data = blocks[i];
    headers[i]->bufferLength = blockBytes;
    headers[i]->flags.store(kWaveDone, std::memory_order_relaxed);
    return true;
}

void* Audio_MMSystem::Write() {
    if (!isOpen) {
        errorText = kNotOpen;
        return nullptr;
    }
    WaveHeader& filled = *headers[blockIndex];
    // Cleared before the hand-over, since the device may set it as soon as it has the block;
    // clearing it later could wipe out that signal and leave a Write waiting.
    filled.flags.store(0, std::memory_order_relaxed);
    const char* failure = !device->Prepare(filled) ? kPrepareFailed : !device->Write(filled) ? kWriteFailed : nullptr;
    if (failure != nullptr) {
        // The device never took the block: it stays free, so that Close
        // does not wait for it to play.
        filled.flags.fetch_or(kWaveDone, std::memory_order_relaxed);
        errorText = failure;
        return nullptr;
    }
    // The next block in the ring is the one queued longest ago, so waiting for it paces the caller
    // to the output. In the first lap it is still marked done from AllocateBlock and there is no
    // wait, but Unprepare is called all the same and must accept a header that was never prepared.
    blockIndex = (blockIndex + 1) % kBlocks;
    WaveHeader& next = *headers[blockIndex];
    while (!IsDone(next)) {
        device->WaitDone(next, kWriteSlice);
    }
    if (!device->Unprepare(next)) {
        errorText = kUnprepareFailed;
        return nullptr;
    }
    currentBlock = blocks[blockIndex];
    return currentBlock;
}

void* Audio_MMSystem::Reset() {
    if (!isOpen) {
        return nullptr;
    }
    if (!device->Reset()) {
        errorText = kResetFailed;
        return nullptr;
    }
    blockIndex = 0;
    currentBlock = blocks[0];
    return currentBlock;
}

void Audio_MMSystem::Close() {
    if (!isOpen) {
        return;
    }
    isOpen = false;
    currentBlock = nullptr;
    if (device == nullptr) {
        return;
    }
    // Asks the device to drop what is queued instead of playing it out. The result is not checked,
    // as the waits below are bounded either way.
    device->Reset();
    for (int waits = 0; waits < kCloseWaits; ++waits) {
        WaveHeader* pending = FirstPending();
        if (pending == nullptr) {
            break;
        }
        device->WaitDone(*pending, kCloseSlice);
    }
    // Freed while the device is still open, because Unprepare, Unlock and Free all go through it.
    for (int i = 0; i < kBlocks; ++i) {
        ReleaseBlock(i);
    }
    device->Close();
    device = nullptr;
}

// The first existing header that is not done, or null.
WaveHeader* Audio_MMSystem::FirstPending() const {
    for (WaveHeader* header : headers) {
        if (header != nullptr && !IsDone(*header)) {
            return header;
        }
    }
    return nullptr;
}

// Copes with a block that AllocateBlock left half made: each part is checked for null and nulled
// once released. The header goes first, while the samples it points to still exist.
void Audio_MMSystem::ReleaseBlock(int i) {
    if (headers[i] != nullptr) {
        device->Unprepare(*headers[i]);
        headers[i]->~WaveHeader();
        headers[i] = nullptr;
    }
    if (headerMemory[i] != nullptr) {
        device->Unlock(headerMemory[i]);
        device->Free(headerMemory[i]);
        headerMemory[i] = nullptr;
    }
    if (blockMemory[i] != nullptr) {
        device->Unlock(blockMemory[i]);
        device->Free(blockMemory[i]);
        blockMemory[i] = nullptr;
    }
    blocks[i] = nullptr;
}

void Audio_MMSystem::Hold() {}

// Goes through output rather than device, because the call may come from any thread and Close sets
// device to null, while output stays in place across Open and Close.
void Audio_MMSystem::Interrupt() { output->Interrupt(); }

}  // namespace yb
