// The process's one sound output: 44,100 Hz, signed 16-bit, stereo, exactly.
//
// Every player holds the shared output from its construction on. The device
// opens when a source is first attached and stays open while any holder
// lives, so that a switch of tunes closes no device: the old source is
// detached, then the new one attached. At most one source feeds the device
// at a time, so two tunes never sound together.
//
// The device pulls its sound from the attached source on the device's own
// thread, one buffer of kBufferFrames frames at a time; while no source is
// attached it plays silence. Attach and Detach may be called from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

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
    static constexpr int kRate = 44100;  // frames per second
    static constexpr int kChannels = 2;  // left, right
    // Frames per pull (about 23 ms). Sound handed to the device cannot be
    // taken back, so a new tune is heard only behind what is queued: about
    // two pulls. Fewer, larger pulls would wake the device's thread less
    // often but make every switch of tunes late by as much.
    static constexpr int kBufferFrames = 1024;

    // The output that every player shares; made at first use, closed when
    // its last holder lets go.
    static std::shared_ptr<SoundOutput> Shared();

    ~SoundOutput();
    SoundOutput(const SoundOutput&) = delete;
    SoundOutput& operator=(const SoundOutput&) = delete;

    // Detaches whatever source is attached, then makes the device pull from
    // `source`, which must stay alive until it is detached. Opens the device
    // first if it is closed or was lost (sound server gone). False, with
    // nothing attached, when no device opens.
    bool Attach(SoundSource& source);

    // Detaches `source` if it is attached: once this returns, no pull of it
    // runs and none follows.
    void Detach(SoundSource& source);

    // The device was lost while open: it pulls no more.
    bool Lost() const;

private:
    SoundOutput() = default;
    bool OpenDevice();   // with lock_ held
    void CloseDevice();  // with lock_ held
    static void Pull(void* self, unsigned char* stream, int len);

    mutable std::mutex lock_;        // the device id; taken before SDL's device lock
    uint32_t device_ = 0;            // SDL's audio device id; 0 while closed
    SoundSource* source_ = nullptr;  // written under SDL's device lock
};

}  // namespace yb
