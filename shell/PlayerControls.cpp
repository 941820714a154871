/*
 * Turns desktop commands into calls on the music, the window and the sound, and publishes music
 * changes back to the desktop. The constructor hands the command set to media_ and then registers
 * as a listener; from then on MusicChanged passes on each notice it gets.
 */
#include "shell/PlayerControls.h"

#include <functional>
#include <utility>

namespace yb {
namespace {

// As the now-playing lines name them: Brimvald made the SID tunes, Ostrik the
// stream and the module.
const char* ArtistOf(const SongEntry& song) { return song.kind == SongKind::Sid ? "Brimvald" : "Ostrik"; }

MediaCommands Commands(TForm& window, Jukebox& music, SoundOutput& sound) {
    // The window is asked when the command runs, not when it is wrapped; it is held by reference,
    // so it must outlive the commands.
    auto unlessClosed = [&window](std::function<void()> command) {
        return [&window, command = std::move(command)] {
            if (!window.Closed()) {
                command();
            }
        };
    };
    MediaCommands commands;
    commands.next = unlessClosed([&music] { music.NextSong(); });
    commands.previous = unlessClosed([&music] { music.PreviousSong(); });
    commands.play = unlessClosed([&music] { music.Play(); });
    commands.pause = unlessClosed([&music] { music.Pause(); });
    commands.playPause = unlessClosed([&music] { music.PlayPause(); });
    commands.stop = unlessClosed([&music] { music.StopAllMusic(); });
    commands.raise = unlessClosed([&window] { window.BringToFront(); });
    commands.quit = unlessClosed([&window] { window.Close(); });
    // Makes the same check itself, since the wrapper takes only commands without an argument.
    commands.setVolume = [&window, &sound](double volume) {
        if (!window.Closed()) {
            sound.SetVolume(volume);
        }
    };
    return commands;
}

}  // namespace

PlayerControls::PlayerControls(TForm& window, Jukebox& music, SoundOutput& sound)
    : music_(music),
      media_(MediaIdentity{"Yulebox", "yulebox", "icons/hicolor/256x256/apps/yulebox.png"},
             Commands(window, music, sound)) {
    music_.Listen(*this);
}

// Unregisters before media_ is destroyed, as MusicChanged publishes through it.
PlayerControls::~PlayerControls() { music_.Forget(*this); }

void PlayerControls::MusicChanged(const MusicState& state) {
    TrackInfo track;
    // Without a row the track stays as default-made, but the status is still published.
    if (state.row != nullptr) {
        track = TrackInfo{state.song, state.row->caption, ArtistOf(*state.row)};
    }
    media_.Publish(state.status, track);
}

}  // namespace yb
