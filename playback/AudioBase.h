// The sound output that the SID player writes to: a ring of fixed-size
// blocks of PCM samples. The caller fills `currentBlock` and hands it over
// with Write, which returns the next block to fill once it is free.
//
// A driver is used from one thread at a time, but for Interrupt. Failures
// are never thrown: the operation returns null and leaves its message in
// `errorText`.
#pragma once

#include <cstdint>

namespace yb {

// The format agreement between a driver and its caller. The caller fills
// sampleRate, precision and channels; Open writes blockSize and encoding back.
struct AudioFormat {
    uint32_t sampleRate = 22050;  // frames per second, Hz
    uint32_t precision = 8;       // bits per sample: 8 or 16
    uint32_t channels = 1;        // 1 mono, 2 stereo
    uint32_t encoding = 128;      // 128 unsigned samples, 127 signed samples
    uint32_t blockSize = 0;       // bytes per block; 0 until Open has set it
};

// The old platform driver's sample codes, kept: Open writes them back.
inline constexpr uint32_t kEncodingUnsigned = 128;
inline constexpr uint32_t kEncodingSigned = 127;

// The operations keep the old platform driver's interface in its order,
// Hold and InfoText included, though no driver here needs them.
class AudioBase {
public:
    AudioBase() = default;
    AudioBase(const AudioBase&) = delete;
    AudioBase& operator=(const AudioBase&) = delete;

    virtual ~AudioBase() = default;
    // The first block to fill, or null on failure.
    virtual void* Open(AudioFormat& format) = 0;
    // Stops the output at once; the first block again, or null.
    virtual void* Reset() = 0;
    // Hands over `currentBlock`, filled with blockSize bytes; the next block.
    virtual void* Write() = 0;
    virtual void Close() = 0;
    virtual void Hold() = 0;
    virtual const char* InfoText() { return ""; }

    // Any thread: makes a Write that waits for its next block, now or until
    // the next Open, return at once, as if the output had played what it
    // held (which is not heard). The player raises it with its stop
    // request, so that stopping never waits on the sound output. A driver
    // whose Write never waits on a device has nothing to do.
    virtual void Interrupt() {}

    AudioFormat format;              // as accepted by the last Open
    const char* errorText = "None";  // the last failure; a success keeps it
    void* currentBlock = nullptr;    // the block to fill next; null when closed
};

}  // namespace yb
