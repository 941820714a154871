// The six tunes of the disk: button caption, resource, engine, length and
// the now-playing line. The song number (1 to 6) is a tune's identity
// everywhere: button, table row and the window's current song.
#pragma once

#include <cstdint>

namespace yb {

enum class SongKind { Sid, Stream, Module };

struct SongEntry {
    const char* caption;
    const char* resource;
    SongKind kind;
    int32_t lengthSeconds;  // -1: the row has no length
    const char* nowPlaying;
};

inline constexpr int kSongCount = 6;

// The row of song `number`, or null when the number lies outside 1 to 6.
const SongEntry* FindSong(int32_t number);

}  // namespace yb
