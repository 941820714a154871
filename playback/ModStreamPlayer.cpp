/*
 * Plays a named resource as a looping channel of the audio layer, with one handle for a stream and
 * one for a module. The layer is initialised before each channel is made, and stopping a channel
 * releases it again.
 */
#include "playback/ModStreamPlayer.h"

#include "assets/Resources.h"

namespace yb {

void ModStreamPlayer::PlayStream(const char* resourceName) {
    layer_.Init();
    StreamHandle = layer_.CreateStream(FindResource(resourceName));
    layer_.SetFlags(StreamHandle, kChannelLoop);
    layer_.Start(StreamHandle);
}

void ModStreamPlayer::PlayModule(const char* resourceName) {
    layer_.Init();
    ModuleHandle = layer_.LoadModule(FindResource(resourceName));
    layer_.SetFlags(ModuleHandle, kChannelLoop);
    layer_.Start(ModuleHandle);
}

void ModStreamPlayer::StopStream() { Stop(StreamHandle); }

void ModStreamPlayer::StopModule() { Stop(ModuleHandle); }

void ModStreamPlayer::Hold(bool held) {
    if (StreamHandle != 0 || ModuleHandle != 0) {
        layer_.Hold(held);
    }
}

// Zero means no channel, so a repeated stop does nothing and the layer is not released twice for
// one play.
void ModStreamPlayer::Stop(ChannelHandle& handle) {
    if (handle == 0) {
        return;
    }
    layer_.Stop(handle);
    layer_.Release();
    handle = 0;
}

}  // namespace yb
