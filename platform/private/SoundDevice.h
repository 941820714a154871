// The device behind the shared SoundOutput (private to platform/).
//
// A device pulls from at most one source, on a thread of its own. Attach and
// Detach swap the source under the device's lock and drop whatever sound the
// device still held queued, so that the next tune starts at once and two
// tunes never sound together.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/SoundOutput.h"

namespace yb {

class SoundDevice {
public:
    virtual ~SoundDevice() = default;
    virtual void Attach(SoundSource& source) = 0;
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
};

// A stream on the PulseAudio (or PipeWire) server the user's session names;
// null, with the reason in `why`, when no server answers.
std::unique_ptr<SoundDevice> OpenPulseDevice(std::string& why);

// SDL's own choice of driver; null, with the reason in `why`.
std::unique_ptr<SoundDevice> OpenSdlDevice(std::string& why);

}  // namespace yb
