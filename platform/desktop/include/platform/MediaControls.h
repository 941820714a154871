// The disk as the desktop's player controls see it: media keys, the panels'
// player applets and playerctl, through the MPRIS interfaces on the user's
// session bus, under the name org.mpris.MediaPlayer2.yulebox.
//
// A bus thread of its own connects, answers the bus and signals every
// change; the user-interface thread never waits for the bus. Commands from
// the bus are handed to the user-interface thread, and the bus thread waits
// for them there. Where no session bus answers, the thread ends at once and
// says nothing: the disk plays on as before.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace yb {

enum class PlaybackStatus { Playing, Paused, Stopped };

// What plays now. `number` is the song's (1 to 6); 0 when there is none.
struct TrackInfo {
    int number = 0;
    std::string title;
    std::string artist;
};

// The commands of the desktop's player controls. Each runs on the
// user-interface thread; one left empty is not offered.
struct MediaCommands {
    std::function<void()> next;
    std::function<void()> previous;
    std::function<void()> play;
    std::function<void()> pause;
    std::function<void()> playPause;
    std::function<void()> stop;
    std::function<void()> raise;
    std::function<void()> quit;
    // The volume, 0 (silent) to 1 (full), already clamped to that range.
    std::function<void(double)> setVolume;
};

// How the disk names itself on the bus. The bus name is
// org.mpris.MediaPlayer2.<desktopEntry>; `artFile` is the icon shown beside
// the tune, a path under the installed data folder (share/).
struct MediaIdentity {
    std::string identity;
    std::string desktopEntry;
    std::string artFile;
};

class MediaBus;

class MediaControls {
public:
    // User-interface thread: starts the bus thread, which connects.
    MediaControls(MediaIdentity identity, MediaCommands commands);
    // User-interface thread: no command runs once this has begun; returns
    // once the bus thread has ended.
    ~MediaControls();
    MediaControls(const MediaControls&) = delete;
    MediaControls& operator=(const MediaControls&) = delete;

    // User-interface thread: the state the bus shows from now on; the bus
    // thread signals the change. Never waits for the bus.
    void Publish(PlaybackStatus status, const TrackInfo& track);

private:
    std::unique_ptr<MediaBus> bus_;
};

}  // namespace yb
