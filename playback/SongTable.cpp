/*
 * Keeps the tunes in a constant table and finds a row by its position.
 */
#include "playback/SongTable.h"

namespace yb {
namespace {

// Row order is the song number: FindSong indexes by it, so moving a row renumbers its tune.
constexpr SongEntry kSongTable[kSongCount] = {
    {"Last Xmas", "IDR_LASTXMAS", SongKind::Sid, 265, "Kvarlo Yulebox - Now Playing: Last Xmas by Brimvald (Sid)"},
    {"Let it snow", "IDR_LETITSNOW", SongKind::Sid, 63, "Kvarlo Yulebox - Now Playing: Let it snow by Brimvald (Sid)"},
    {"Mele kalikimaka", "IDR_MELEKALIKIMAKA", SongKind::Sid, 105,
     "Kvarlo Yulebox - Now Playing: Mele kalikimaka by Brimvald (Sid)"},
    {"Rudolph", "IDR_RUDOLPH", SongKind::Sid, 93, "Kvarlo Yulebox - Now Playing: Rudolph by Brimvald (Sid)"},
    {"We wish u a merry", "IDR_WISHYOU", SongKind::Stream, -1,
     "Kvarlo Yulebox - Now Playing: We wish u a merry by Ostrik (Mp3)"},
    {"Feliz", "IDR_FELIZ", SongKind::Module, -1, "Kvarlo Yulebox - Now Playing: Feliz by Ostrik (Xm)"},
};

}  // namespace

const SongEntry* FindSong(int32_t number) {
    // Tested before the table is indexed: 1 gives row 0 and 6 gives row 5, while 0 and 7 give
    // null.
    if (number < 1 || number > kSongCount) {
        return nullptr;
    }
    return &kSongTable[number - 1];
}

}  // namespace yb
