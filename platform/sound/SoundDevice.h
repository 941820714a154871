// The device behind the shared SoundOutput (private to platform/).
//
// A device pulls from at most one source, on a thread of its own. Attach and
// Detach swap the source under the device's lock and drop whatever sound the
// device still held queued, so that the next tune starts at once and two
// tunes never sound together.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/SoundOutput.h"

namespace yb {

class SoundDevice {
public:
    virtual ~SoundDevice() = default;
    virtual void Attach(SoundSource& source) = 0;
    // Attach for a source that was heard on a device that was lost: its
    // first frames fade in from silence, so that it comes back mid-way
    // without a click.
    virtual void Resume(SoundSource& source) = 0;
    // Once this returns, no pull of `source` runs and none follows.
    virtual void Detach(SoundSource& source) = 0;
    // Runs `begin` while no pull runs; then, if `source` is attached, drops
    // what the device holds queued, so that what `begin` made audible is
    // heard at once, from its first frame.
    virtual void Restart(SoundSource& source, const std::function<void()>& begin) = 0;
    // The device is gone (sound server ended): it pulls no more.
    virtual bool Lost() const = 0;
    // Names what plays, where the device has a name to show.
    virtual void SetMediaName(const std::string&) {}
    // Sets the volume, 0 to 1 of the server's 100 %, where the device has
    // one of its own at the server.
    virtual void SetVolume(double) {}
    // Times the device's thread was not run in time and the sound server
    // ran out of sound, where the device can tell (see SoundOutput::Stalls).
    virtual uint64_t Stalls() const { return 0; }
};

// A linear fade from silence over the first frames a device pulls after
// Resume. Used under the device's lock.
class FadeIn {
public:
    static constexpr std::size_t kFrames = 882;  // 20 ms

    void Start() { done_ = 0; }
    // Scales interleaved stereo `frames` along the fade, where it is not over.
    void Apply(int16_t* frames, std::size_t count) {
        for (std::size_t i = 0; i < count && done_ < kFrames; ++i, ++done_) {
            for (int c = 0; c < SoundOutput::kChannels; ++c) {
                int16_t& sample = frames[i * SoundOutput::kChannels + c];
                sample = static_cast<int16_t>(sample * static_cast<long>(done_) / static_cast<long>(kFrames));
            }
        }
    }

private:
    std::size_t done_ = kFrames;
};

// How long a try to open a device may take, and the flag that ends it early
// when set from another thread.
struct OpenLimit {
    std::chrono::steady_clock::time_point deadline;
    const std::atomic<bool>* cancel = nullptr;
    bool Over() const { return std::chrono::steady_clock::now() >= deadline || (cancel != nullptr && cancel->load()); }
};

// A stream on the PulseAudio (or PipeWire) server the user's session names;
// null, with the reason in `why`, when none answers within `limit`.
// `noAnswer` tells a server that took the connection and then said nothing
// in time (stopped, or hung) from there being none.
std::unique_ptr<SoundDevice> OpenPulseDevice(std::string& why, const OpenLimit& limit, bool& noAnswer);

// SDL's own choice of driver; null, with the reason in `why`.
std::unique_ptr<SoundDevice> OpenSdlDevice(std::string& why);

}  // namespace yb
