// One open sound output device: 44,100 Hz, signed 16-bit, stereo, exactly.
//
// The device pulls its sound from a SoundSource on the device's own thread,
// one buffer of kBufferFrames frames at a time, from the moment it opens
// until it is destroyed. Opening and destroying happen on the thread that
// owns the output (the user-interface thread).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace yb {

class SoundSource {
public:
    virtual ~SoundSource() = default;

    // Fills `frameCount` interleaved left/right frames. Runs on the device's
    // thread: it must not block, and it must fill every frame (silence is 0).
    virtual void FillFrames(int16_t* frames, std::size_t frameCount) noexcept = 0;
};

class SoundOutput {
public:
    static constexpr int kRate = 44100;           // frames per second
    static constexpr int kChannels = 2;           // left, right
    // Frames per pull (about 12 ms). Closing the device waits out two or
    // three pulls, and a switch of tunes closes it: small pulls keep the
    // switch quick, at the price of more wake-ups of SDL's audio thread.
    static constexpr int kBufferFrames = 512;

    // Opens the default output and starts pulling from `source`, which must
    // outlive the output. Null when no device opens at this exact format.
    static std::unique_ptr<SoundOutput> Open(SoundSource& source);

    // Stops the pulls and closes the device: once it returns, no pull runs
    // and none follows.
    ~SoundOutput();

    SoundOutput(const SoundOutput&) = delete;
    SoundOutput& operator=(const SoundOutput&) = delete;

private:
    explicit SoundOutput(uint32_t device) : device_(device) {}

    uint32_t device_;  // the audio device's id
};

}  // namespace yb
