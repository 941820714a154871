// The desktop's player controls: media keys, the panels' player applets and
// playerctl reach the disk through MediaControls, and see every change,
// clicks in the window included.
#include "playback/SongTable.h"
#include "shell/Yulebox.h"

namespace yb {
namespace {

// As the now-playing lines name them: Brimvald made the SID tunes, Ostrik the
// stream and the module.
const char* ArtistOf(const SongEntry& song) { return song.kind == SongKind::Sid ? "Brimvald" : "Ostrik"; }

}  // namespace

// YB-DEPART(player-controls): the desktop's player controls
// Every command comes through the event loop; once the window has closed,
// none starts anything.
void TYulebox::StartMediaControls() {
    auto unlessClosed = [this](void (TYulebox::*command)()) {
        return [this, command] {
            if (!Closed()) {
                (this->*command)();
            }
        };
    };
    MediaCommands commands;
    commands.next = unlessClosed(&TYulebox::NextSong);
    commands.previous = unlessClosed(&TYulebox::PreviousSong);
    commands.play = unlessClosed(&TYulebox::PlayMusic);
    commands.pause = unlessClosed(&TYulebox::PauseMusic);
    commands.playPause = unlessClosed(&TYulebox::PlayPauseMusic);
    commands.stop = unlessClosed(&TYulebox::StopMusic);
    commands.raise = unlessClosed(&TYulebox::BringToFront);
    commands.quit = unlessClosed(&TYulebox::Close);
    commands.setVolume = [this](double volume) {
        if (!Closed()) {
            sound_->SetVolume(volume);
        }
    };
    media_ = std::make_unique<MediaControls>(
        MediaIdentity{"Yulebox", "yulebox", "icons/hicolor/256x256/apps/yulebox.png"}, std::move(commands));
}

void TYulebox::NextSong() { SelectSong(CurrentSong >= 1 && CurrentSong < kSongCount ? CurrentSong + 1 : 1); }

void TYulebox::PreviousSong() {
    SelectSong(CurrentSong > 1 && CurrentSong <= kSongCount ? CurrentSong - 1 : kSongCount);
}

void TYulebox::PlayMusic() {
    if (paused_) {
        paused_ = false;
        Player->Continue();
        modStream_.Hold(false);
        PublishMusicState();
    } else if (!playing_) {
        SelectSong(FindSong(CurrentSong) != nullptr ? CurrentSong : PickRandomSong());
    }
}

void TYulebox::PauseMusic() {
    if (playing_ && !paused_) {
        paused_ = true;
        Player->Pause();
        modStream_.Hold(true);
        PublishMusicState();
    }
}

void TYulebox::PlayPauseMusic() {
    if (playing_ && !paused_) {
        PauseMusic();
    } else {
        PlayMusic();
    }
}

// The buttons stay as they were: the window shows what Play starts again.
void TYulebox::StopMusic() {
    StopAllMusic();
    PublishMusicState();
}

PlaybackStatus TYulebox::MusicStatus() const {
    return !playing_ ? PlaybackStatus::Stopped : paused_ ? PlaybackStatus::Paused : PlaybackStatus::Playing;
}

void TYulebox::PublishMusicState() {
    if (media_) {
        const SongEntry* song = FindSong(CurrentSong);
        TrackInfo track;
        if (song != nullptr) {
            track = TrackInfo{CurrentSong, song->caption, ArtistOf(*song)};
        }
        media_->Publish(MusicStatus(), track);
    }
}

}  // namespace yb
