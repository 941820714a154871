// The wave output driver: three blocks of a quarter of a second each in a
// ring on the default wave-out device. Write queues the filled block and
// waits until the next block of the ring has played, which holds its caller
// to real time with half to three quarters of a second queued ahead.
//
// The name and fields keep the old platform driver's words and shape, its interface.
#pragma once

#include <memory>

#include "platform/WaveOut.h"
#include "playback/AudioBase.h"

namespace yb {

class Audio_MMSystem : public AudioBase {
public:
    // Plays through `waveOut`.
    explicit Audio_MMSystem(std::unique_ptr<WaveOut> waveOut);
    // Plays through the system's wave output, a source of `sound`.
    explicit Audio_MMSystem(std::shared_ptr<SoundOutput> sound);
    ~Audio_MMSystem() override;

    void* Open(AudioFormat& format) override;
    void* Reset() override;
    void* Write() override;
    void Close() override;
    void Hold() override;
    void Interrupt() override;

private:
    static constexpr int kBlocks = 3;

    bool AllocateBlock(int i);
    WaveHeader* FirstPending() const;
    void ReleaseBlock(int i);

    WaveOut* device = nullptr;  // the open output; null while closed
    unsigned char* blocks[kBlocks] = {};
    WaveMemory blockMemory[kBlocks] = {};
    WaveHeader* headers[kBlocks] = {};
    WaveMemory headerMemory[kBlocks] = {};
    int32_t blockIndex = 0;  // ring position of currentBlock
    bool isOpen = false;
    uint32_t blockBytes = 0;
    std::unique_ptr<WaveOut> output;
};

}  // namespace yb
