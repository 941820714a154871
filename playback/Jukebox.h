// The disk's music: the song chosen, whether it plays, is held or stopped,
// and the engines that play it (the SID player thread, the module and
// stream player). Every switch passes through silence, so that two engines
// never sound together.
//
// Every call, the constructor and the destructor included, comes from the
// user-interface thread, and the listeners are told there, once for each
// change, before the chosen tune starts. The SID player's worker is the only
// other thread; StopAllMusic waits for it to close its sound output.
#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "platform/MediaControls.h"
#include "platform/SoundOutput.h"
#include "playback/AudioLayer.h"
#include "playback/ModStreamPlayer.h"
#include "playback/SidPlayer.h"
#include "playback/SongTable.h"

namespace yb {

// What the tunes play through. A driver or layer left empty is the real
// one on `sound`, the one sound output of the run, which the real SID
// driver and audio layer take turns feeding; tests hand in stand-ins and
// may then leave `sound` empty.
struct MusicOutputs {
    std::shared_ptr<SoundOutput> sound;
    SidPlayer::DriverFactory sidDriver;
    std::unique_ptr<AudioLayer> audioLayer;
};

// What a listener is told.
struct MusicState {
    int32_t song = -1;               // chosen last: -1 before the first choice; may lie outside the table
    const SongEntry* row = nullptr;  // the song's row; null outside the table
    PlaybackStatus status = PlaybackStatus::Stopped;
};

class MusicListener {
public:
    virtual ~MusicListener() = default;
    virtual void MusicChanged(const MusicState& state) = 0;
};

// A song number from 1 to `count` drawn by `random`, never `current` but
// where there is no other to draw; 1 where `count` is below 1.
int32_t PickRandomSong(int32_t count, int32_t current, std::mt19937& random);

// YB-DEPART(music-owner): the music has one owner, which tells the window what to show
class Jukebox {
public:
    // Silent, no song chosen; the random start is seeded from the clock.
    explicit Jukebox(MusicOutputs outputs);
    // Stops whatever plays without telling anyone, then ends the SID worker.
    ~Jukebox();
    Jukebox(const Jukebox&) = delete;
    Jukebox& operator=(const Jukebox&) = delete;

    // A listener is told every change from now on, until it is forgotten;
    // listeners are told in the order they came. None listens or forgets
    // while the listeners are told.
    void Listen(MusicListener& listener);
    void Forget(MusicListener& listener);

    // Stops whatever plays, then starts song `number` from its beginning on
    // its engine. A number outside the table is remembered all the same,
    // and plays nothing.
    void SelectSong(int32_t number);
    // The next or previous song, round from the last to the first; from no
    // song at all, the first or the last.
    void NextSong();
    void PreviousSong();
    // Goes on with a held tune; after a stop, starts the chosen song again,
    // or a random one where none of the table is chosen.
    void Play();
    // Holds the playing tune silent where it is.
    void Pause();
    void PlayPause();
    // Silences every engine. Each engine that is idle is left alone, so this
    // may be called any number of times.
    void StopAllMusic();
    // The start-up pick: one of the first five, never the chosen song.
    int32_t PickRandomSong();

    MusicState State() const;
    int32_t ChosenSong() const { return CurrentSong; }
    // Seconds; the row's length (-1: none), 0 before the first choice.
    int32_t ChosenSongLength() const { return SongLength; }

    // The engines one by one, with no regard to the state: the selection and
    // the stops are made of them.
    void StartSidSong(const char* resourceName);
    void StopSidSong();
    void PlayStream(const char* resourceName) { modStream_.PlayStream(resourceName); }
    void PlayModule(const char* resourceName) { modStream_.PlayModule(resourceName); }
    void StopStream() { modStream_.StopStream(); }
    void StopModule() { modStream_.StopModule(); }
    uint32_t StreamHandle() const { return modStream_.StreamHandle; }
    uint32_t ModuleHandle() const { return modStream_.ModuleHandle; }

private:
    void StopEngines();
    void Hold(bool held);
    void Tell();

    std::unique_ptr<AudioLayer> audioLayer_;
    ModStreamPlayer modStream_;
    std::unique_ptr<SidPlayer> Player;
    int32_t CurrentSong = -1;
    static constexpr int32_t RandomSongCount = 5;  // the start-up pick is among the first five
    int32_t SongLength = 0;
    PlaybackStatus status_ = PlaybackStatus::Stopped;
    std::mt19937 random_;
    std::vector<MusicListener*> listeners_;
};

}  // namespace yb
