// What the sound server shows as the name of the disk's stream (mixers,
// pactl): the now-playing line of the song chosen last. A choice outside
// the table leaves the name as it was. Told on the user-interface thread.
#pragma once

#include "platform/SoundOutput.h"
#include "playback/Jukebox.h"

namespace yb {

class StreamName : public MusicListener {
public:
    explicit StreamName(SoundOutput& sound) : sound_(sound) {}
    void MusicChanged(const MusicState& state) override;

private:
    SoundOutput& sound_;
    const SongEntry* named_ = nullptr;  // the row whose line the stream carries
};

}  // namespace yb
