// The two MPRIS interfaces of /org/mpris/MediaPlayer2 as sd-bus vtables.
// Every callback runs on the bus thread: properties are read from the last
// published state, commands are handed to the user-interface thread.
#include <string>

#include "MediaBus.h"

namespace yb {
namespace {

// EmitChanges in MediaBus.cpp spells out the same path; the two must agree, or its signals would
// name an object that has no such properties.
constexpr const char* kObjectPath = "/org/mpris/MediaPlayer2";
// MPRIS reserves this path for "no track". The track id has D-Bus type "o", for which an empty
// string is not valid.
constexpr const char* kNoTrack = "/org/mpris/MediaPlayer2/TrackList/NoTrack";

// The property entries below have offset 0, so sd-bus passes their callbacks the very pointer that
// AddObjects registered.
MediaBus& Self(void* self) { return *static_cast<MediaBus*>(self); }

// A template, because the vtable needs a plain function for each constant. Value is an int since
// sd-bus reads a "b" argument as an int.
template <int Value>
int GetBool(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*) {
    return sd_bus_message_append(reply, "b", Value);
}

int GetNone(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*) {
    // For an array the argument after the type is the element count: 0 makes an empty list, with
    // no strings to follow.
    return sd_bus_message_append(reply, "as", 0);
}

int GetOne(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*) {
    return sd_bus_message_append(reply, "d", 1.0);
}

int GetVolume(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* self, sd_bus_error*) {
    return sd_bus_message_append(reply, "d", Self(self).Snapshot().volume);
}

// Blocks the bus thread until the user-interface thread has taken the value. A request of 1.5 is
// stored as 1.0, and GetVolume then reports 1.0. A negative return makes sd-bus answer the caller
// with an error.
int SetVolume(sd_bus*, const char*, const char*, const char*, sd_bus_message* value, void* self, sd_bus_error* error) {
    double volume = 0;
    const int r = sd_bus_message_read(value, "d", &volume);
    return r < 0 ? r : Self(self).SetVolume(volume, error);
}

int GetZero(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*) {
    // "x" takes a 64-bit variadic argument, so a plain 0, an int, would be the wrong size.
    return sd_bus_message_append(reply, "x", int64_t{0});
}

int GetIdentity(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* self, sd_bus_error*) {
    return sd_bus_message_append(reply, "s", Self(self).Identity().identity.c_str());
}

int GetDesktopEntry(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* self, sd_bus_error*) {
    return sd_bus_message_append(reply, "s", Self(self).Identity().desktopEntry.c_str());
}

int GetStatus(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* self, sd_bus_error*) {
    // Indexed by PlaybackStatus, so the order must follow the enumerators: Paused is 1 and gives
    // "Paused".
    static constexpr const char* kNames[] = {"Playing", "Paused", "Stopped"};
    return sd_bus_message_append(reply, "s", kNames[static_cast<int>(Self(self).Snapshot().status)]);
}

// The tune's id, title and artist, and the disk's icon as its cover where
// there is one to show.
int GetMetadata(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* self, sd_bus_error*) {
    // One copy taken under the lock, so that id, title and artist belong to the same tune even if
    // Publish runs meanwhile.
    const MediaBus::State state = Self(self).Snapshot();
    const TrackInfo& track = state.track;
    // Song 3 gets an id ending in "song3"; number 0 gets kNoTrack, and the steps below then add no
    // title, artist or cover.
    const std::string id =
        track.number > 0 ? "/io/github/kvarlo/Yulebox/song" + std::to_string(track.number) : kNoTrack;
    // From here r carries the first failure past the remaining steps to the return, where a
    // negative value becomes an error reply.
    int r = sd_bus_message_open_container(reply, 'a', "{sv}");
    if (r >= 0) {
        r = sd_bus_message_append(reply, "{sv}", "mpris:trackid", "o", id.c_str());
    }
    if (r >= 0 && track.number > 0) {
        // The artist is a list in this metadata, so the 1 gives its length before the single name.
        r = sd_bus_message_append(reply, "{sv}{sv}", "xesam:title", "s", track.title.c_str(), "xesam:artist", "as", 1,
                                  track.artist.c_str());
    }
    const std::string& art = Self(self).ArtUrl();
    if (r >= 0 && track.number > 0 && !art.empty()) {
        r = sd_bus_message_append(reply, "{sv}", "mpris:artUrl", "s", art.c_str());
    }
    return r >= 0 ? sd_bus_message_close_container(reply) : r;
}

// The command is a template argument, so each one gets its own plain function, as sd-bus needs,
// with nothing captured. Run sends the reply itself, once the user-interface thread is done.
template <std::function<void()> MediaCommands::*Command>
int Call(sd_bus_message* call, void* self, sd_bus_error*) {
    return Self(self).Run(Command, call);
}

// The disk cannot seek: these are answered and do nothing, as MPRIS asks
// of a player whose CanSeek is false.
int Ignore(sd_bus_message* call, void*, sd_bus_error*) { return sd_bus_reply_method_return(call, ""); }

int RefuseUri(sd_bus_message* call, void*, sd_bus_error*) {
    return sd_bus_reply_method_errorf(call, SD_BUS_ERROR_NOT_SUPPORTED, "The disk plays only its own tunes");
}

// kConst promises clients a value that stays the same, so they may cache it. kChanges is needed on
// each property that EmitChanges names, since sd-bus refuses to signal one without it. kAnyone
// lifts sd-bus's own privilege check on the caller.
constexpr uint64_t kConst = SD_BUS_VTABLE_PROPERTY_CONST;
constexpr uint64_t kChanges = SD_BUS_VTABLE_PROPERTY_EMITS_CHANGE;
constexpr uint64_t kAnyone = SD_BUS_VTABLE_UNPRIVILEGED;

// sd-bus keeps a pointer to the table rather than a copy, so it must outlive the slots. Each type
// string must match what its getter appends.
const sd_bus_vtable kRoot[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("CanQuit", "b", GetBool<1>, 0, kConst),
    SD_BUS_PROPERTY("CanRaise", "b", GetBool<1>, 0, kConst),
    SD_BUS_PROPERTY("HasTrackList", "b", GetBool<0>, 0, kConst),
    SD_BUS_PROPERTY("Identity", "s", GetIdentity, 0, kConst),
    SD_BUS_PROPERTY("DesktopEntry", "s", GetDesktopEntry, 0, kConst),
    SD_BUS_PROPERTY("SupportedUriSchemes", "as", GetNone, 0, kConst),
    SD_BUS_PROPERTY("SupportedMimeTypes", "as", GetNone, 0, kConst),
    SD_BUS_METHOD("Raise", "", "", (Call<&MediaCommands::raise>), kAnyone),
    SD_BUS_METHOD("Quit", "", "", (Call<&MediaCommands::quit>), kAnyone),
    SD_BUS_VTABLE_END,
};

// PlaybackStatus, Metadata and Volume are the properties EmitChanges signals, and so carry
// kChanges. Position has no flag, so clients are told not to expect change signals for it.
const sd_bus_vtable kPlayer[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("PlaybackStatus", "s", GetStatus, 0, kChanges),
    SD_BUS_PROPERTY("Metadata", "a{sv}", GetMetadata, 0, kChanges),
    SD_BUS_PROPERTY("Rate", "d", GetOne, 0, kConst),
    SD_BUS_PROPERTY("MinimumRate", "d", GetOne, 0, kConst),
    SD_BUS_PROPERTY("MaximumRate", "d", GetOne, 0, kConst),
    SD_BUS_WRITABLE_PROPERTY("Volume", "d", GetVolume, SetVolume, 0, kChanges | kAnyone),
    SD_BUS_PROPERTY("Position", "x", GetZero, 0, 0),
    SD_BUS_PROPERTY("CanGoNext", "b", GetBool<1>, 0, kConst),
    SD_BUS_PROPERTY("CanGoPrevious", "b", GetBool<1>, 0, kConst),
    SD_BUS_PROPERTY("CanPlay", "b", GetBool<1>, 0, kConst),
    SD_BUS_PROPERTY("CanPause", "b", GetBool<1>, 0, kConst),
    SD_BUS_PROPERTY("CanSeek", "b", GetBool<0>, 0, kConst),
    SD_BUS_PROPERTY("CanControl", "b", GetBool<1>, 0, kConst),
    SD_BUS_METHOD("Next", "", "", (Call<&MediaCommands::next>), kAnyone),
    SD_BUS_METHOD("Previous", "", "", (Call<&MediaCommands::previous>), kAnyone),
    SD_BUS_METHOD("Pause", "", "", (Call<&MediaCommands::pause>), kAnyone),
    SD_BUS_METHOD("PlayPause", "", "", (Call<&MediaCommands::playPause>), kAnyone),
    SD_BUS_METHOD("Stop", "", "", (Call<&MediaCommands::stop>), kAnyone),
    SD_BUS_METHOD("Play", "", "", (Call<&MediaCommands::play>), kAnyone),
    SD_BUS_METHOD("Seek", "x", "", Ignore, kAnyone),
    SD_BUS_METHOD("SetPosition", "ox", "", Ignore, kAnyone),
    SD_BUS_METHOD("OpenUri", "s", "", RefuseUri, kAnyone),
    SD_BUS_SIGNAL("Seeked", "x", 0),
    SD_BUS_VTABLE_END,
};

}  // namespace

// Both interfaces sit on one object and share `self`, which must stay alive while the slots do;
// Execute releases them before the bus thread ends. If the first interface fails, the second is
// not tried.
int MediaBus::AddObjects(sd_bus* bus, MediaBus* self, sd_bus_slot** root, sd_bus_slot** player) {
    const int r = sd_bus_add_object_vtable(bus, root, kObjectPath, "org.mpris.MediaPlayer2", kRoot, self);
    return r < 0 ? r
                 : sd_bus_add_object_vtable(bus, player, kObjectPath, "org.mpris.MediaPlayer2.Player", kPlayer, self);
}

}  // namespace yb
