// Choosing a tune: the song buttons and the start-up pick hand on to the
// music, and the buttons and the now-playing line show what it tells.
#include "playback/SongTable.h"
#include "shell/Yulebox.h"

namespace yb {

void TYulebox::MusikStartClick(TObject* sender) { SelectSong(static_cast<TComponent*>(sender)->Tag); }

void TYulebox::SelectSong(int32_t number) { music_.SelectSong(number); }

void TYulebox::StopAllMusic() { music_.StopAllMusic(); }

int32_t TYulebox::PickRandomSong() { return music_.PickRandomSong(); }

// The chosen song's button pressed, every other released. A choice outside
// the table releases them all and leaves the line as it was.
void TYulebox::MusicChanged(const MusicState& state) {
    for (int n = 1; n <= kSongCount; ++n) {
        SongUp(n)->SetVisible(n != state.song);
    }
    if (state.row != nullptr && Title->Caption() != state.row->nowPlaying) {
        Title->SetCaption(state.row->nowPlaying);
    }
}

}  // namespace yb
