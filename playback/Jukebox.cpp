#include "playback/Jukebox.h"

#include <ctime>

#include "playback/Audio_MMSystem.h"

namespace yb {

Jukebox::Jukebox(MusicOutputs outputs)
    : audioLayer_(outputs.audioLayer ? std::move(outputs.audioLayer)
                                     : std::make_unique<DeviceAudioLayer>(outputs.sound)),
      modStream_(*audioLayer_),
      random_(static_cast<std::mt19937::result_type>(std::time(nullptr))) {
    if (!outputs.sidDriver) {
        outputs.sidDriver = [sound = outputs.sound] { return std::make_unique<Audio_MMSystem>(sound); };
    }
    Player = std::make_unique<SidPlayer>(std::move(outputs.sidDriver));
}

// The SID worker ends with Player, once it has closed its output here.
Jukebox::~Jukebox() { StopEngines(); }

void Jukebox::Listen(MusicListener& listener) { listeners_.push_back(&listener); }

void Jukebox::Forget(MusicListener& listener) { std::erase(listeners_, &listener); }

void Jukebox::SelectSong(int32_t number) {
    StopEngines();
    const SongEntry* song = FindSong(number);
    if (song != nullptr) {
        SongLength = song->lengthSeconds;
        status_ = PlaybackStatus::Playing;
    }
    // A number outside the table is remembered all the same, and plays nothing.
    CurrentSong = number;
    Tell();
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

void Jukebox::NextSong() { SelectSong(CurrentSong >= 1 && CurrentSong < kSongCount ? CurrentSong + 1 : 1); }

void Jukebox::PreviousSong() {
    SelectSong(CurrentSong > 1 && CurrentSong <= kSongCount ? CurrentSong - 1 : kSongCount);
}

void Jukebox::Play() {
    if (status_ == PlaybackStatus::Paused) {
        Hold(false);
    } else if (status_ == PlaybackStatus::Stopped) {
        SelectSong(FindSong(CurrentSong) != nullptr ? CurrentSong : PickRandomSong());
    }
}

void Jukebox::Pause() {
    if (status_ == PlaybackStatus::Playing) {
        Hold(true);
    }
}

void Jukebox::PlayPause() { status_ == PlaybackStatus::Playing ? Pause() : Play(); }

// The buttons stay as they were: the chosen song is what Play starts again.
void Jukebox::StopAllMusic() {
    const bool wasSilent = status_ == PlaybackStatus::Stopped;
    StopEngines();
    if (!wasSilent) {
        Tell();
    }
}

// YB-DEPART(random-song): draws again only while two songs are left to draw from
int32_t PickRandomSong(int32_t count, int32_t current, std::mt19937& random) {
    auto draw = [&]() -> int32_t {
        return count <= 0 ? 0 : std::uniform_int_distribution<int32_t>(0, count - 1)(random);
    };
    int32_t r = draw();
    // Never the song that plays now. With fewer than two songs to draw
    // from there is no other to find, so the draw stands.
    while (count > 1 && r + 1 == current) {
        r = draw();
    }
    return r + 1;
}

int32_t Jukebox::PickRandomSong() { return yb::PickRandomSong(RandomSongCount, CurrentSong, random_); }

MusicState Jukebox::State() const { return MusicState{CurrentSong, FindSong(CurrentSong), status_}; }

void Jukebox::StartSidSong(const char* resourceName) {
    Player->StartSong(resourceName, static_cast<uint32_t>(SongLength));
    Player->Resume();
}

void Jukebox::StopSidSong() { Player->Stop(); }

void Jukebox::StopEngines() {
    StopSidSong();
    StopStream();
    StopModule();
    status_ = PlaybackStatus::Stopped;
}

void Jukebox::Hold(bool held) {
    status_ = held ? PlaybackStatus::Paused : PlaybackStatus::Playing;
    if (held) {
        Player->Pause();
    } else {
        Player->Continue();
    }
    modStream_.Hold(held);
    Tell();
}

void Jukebox::Tell() {
    const MusicState state = State();
    for (MusicListener* listener : listeners_) {
        listener->MusicChanged(state);
    }
}

}  // namespace yb
