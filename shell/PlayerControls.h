// The desktop's player controls: media keys, the panels' player applets and
// playerctl reach the disk through MediaControls, and see every change of
// the music, clicks in the window included.
#pragma once

#include "platform/Form.h"
#include "platform/MediaControls.h"
#include "platform/SoundOutput.h"
#include "playback/Jukebox.h"

namespace yb {

// YB-DEPART(player-controls): the desktop's player controls
// Every call, and every command from the bus, runs on the user-interface
// thread; once the window has closed, no command starts anything.
class PlayerControls : public MusicListener {
public:
    // Offers the disk on the session bus: the commands drive `music`, raise
    // and close `window`, and set `sound`'s volume. All three outlive this.
    PlayerControls(TForm& window, Jukebox& music, SoundOutput& sound);
    // No command runs once this has begun.
    ~PlayerControls() override;
    PlayerControls(const PlayerControls&) = delete;
    PlayerControls& operator=(const PlayerControls&) = delete;

    void MusicChanged(const MusicState& state) override;

private:
    Jukebox& music_;
    MediaControls media_;
};

}  // namespace yb
