// Plays the disk's MPEG stream and tracker module through the audio layer,
// looping, straight from the embedded resources. Owned by the main window;
// every call comes from the user-interface thread.
//
// No result is checked: a tune that does not load leaves its handle 0 and
// the disk silent, and the next play goes on as usual.
#pragma once

#include <cstdint>

#include "playback/AudioLayer.h"

namespace yb {

class ModStreamPlayer {
public:
    explicit ModStreamPlayer(AudioLayer& layer) : layer_(layer) {}

    // The playing stream's and module's channels; 0 when none plays (also
    // after a load that failed). At most one is not 0.
    ChannelHandle StreamHandle = 0;
    ChannelHandle ModuleHandle = 0;

    // Opens the output, loads the named resource and plays it looping from
    // its beginning.
    void PlayStream(const char* resourceName);
    void PlayModule(const char* resourceName);

    // When a channel plays: stops it and releases the whole output. When
    // none does, calls nothing at all.
    void StopStream();
    void StopModule();

    // Holds the playing channel silent where it is, or lets it play on.
    // Does nothing while none plays.
    void Hold(bool held);

private:
    void Stop(ChannelHandle& handle);

    AudioLayer& layer_;
};

}  // namespace yb
