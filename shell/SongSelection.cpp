// Choosing a tune: the song buttons, the start-up pick, and the stops that
// keep two engines from ever sounding together.
#include "playback/SongTable.h"
#include "shell/Yulebox.h"

namespace yb {

void TYulebox::MusikStartClick(TObject* sender) { SelectSong(static_cast<TComponent*>(sender)->Tag); }

void TYulebox::SelectSong(int32_t number) {
    StopAllMusic();
    for (int n = 1; n <= kSongCount; ++n) {
        SongUp(n)->SetVisible(true);
    }
    const SongEntry* song = FindSong(number);
    if (song != nullptr) {
        SongLength = song->lengthSeconds;
        SongUp(number)->SetVisible(false);
        Title->SetCaption(song->nowPlaying);
        sound_->SetMediaName(song->nowPlaying);
    }
    // A number outside the table is remembered all the same, and plays nothing.
    CurrentSong = number;
    playing_ = song != nullptr;
    PublishMusicState();
    if (song == nullptr) {
        return;
    }
    switch (song->kind) {
    case SongKind::Sid:
        StartSidSong(song->resource);
        break;
    case SongKind::Stream:
        PlayStream(song->resource);
        break;
    case SongKind::Module:
        PlayModule(song->resource);
        break;
    }
}

void TYulebox::StopAllMusic() {
    StopSidSong();
    StopStream();
    StopModule();
    playing_ = false;
    paused_ = false;
}

int32_t TYulebox::PickRandomSong() { return yb::PickRandomSong(RandomSongCount, CurrentSong, random_); }

void TYulebox::StartSidSong(const char* resourceName) {
    Player->StartSong(resourceName, static_cast<uint32_t>(SongLength));
    Player->Resume();
}

void TYulebox::StopSidSong() { Player->Stop(); }

}  // namespace yb
