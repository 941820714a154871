// The process's one sound output: 44,100 Hz, signed 16-bit, stereo, exactly.
//
// Every player holds the shared output from its construction on. The device
// opens when a source is first attached and stays open while any holder
// lives, so that a switch of tunes closes no device: the old source is
// detached, then the new one attached. At most one source feeds the device
// at a time, and each attach or detach drops the sound the device still held
// queued, so two tunes never sound together and a new one is heard at once.
//
// The device is a stream of the user's sound server (PulseAudio or
// PipeWire); where none answers, or where SDL_AUDIODRIVER names another,
// SDL's choice of driver. It pulls from the attached source on a thread of
// its own; while none is attached it plays silence. Attach and Detach may be
// called from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace yb {

class SoundSource {
public:
    virtual ~SoundSource() = default;

    // Fills `frameCount` interleaved left/right frames. Runs on the device's
    // thread: it must not block, and it must fill every frame (silence is 0).
    virtual void FillFrames(int16_t* frames, std::size_t frameCount) noexcept = 0;
};

class SoundDevice;

class SoundOutput {
public:
    static constexpr int kRate = 44100;  // frames per second
    static constexpr int kChannels = 2;  // left, right

    // The output that every player shares; made at first use, closed when
    // its last holder lets go.
    static std::shared_ptr<SoundOutput> Shared();

    ~SoundOutput();
    SoundOutput(const SoundOutput&) = delete;
    SoundOutput& operator=(const SoundOutput&) = delete;

    // Detaches whatever source is attached, then makes the device pull from
    // `source`, which must stay alive until it is detached. Opens the device
    // first if it is closed or was lost (sound server gone). False, with
    // nothing attached, when no device opens; the first time, the reason
    // goes to stderr.
    bool Attach(SoundSource& source);

    // Detaches `source` if it is attached: once this returns, no pull of it
    // runs and none follows.
    void Detach(SoundSource& source);

    // Runs `begin`, in which `source` begins to play, while no pull runs;
    // then, if `source` is attached, drops the sound the device holds
    // queued, so that the play is heard at once and from its first frame
    // rather than behind the silence the source gave while it had nothing.
    void Restart(SoundSource& source, const std::function<void()>& begin);

    // The device was lost while open: it pulls no more.
    bool Lost() const;

    // What the sound server shows for the stream (mixers, pactl): the
    // title that plays now. Kept for devices opened later.
    void SetMediaName(const std::string& name);

private:
    SoundOutput();

    mutable std::mutex lock_;  // the device; Attach and Detach come from several threads
    std::unique_ptr<SoundDevice> device_;
    std::string mediaName_;  // under lock_
};

}  // namespace yb
