// The keys, while the window has the focus: the buttons, the player
// controls' pause and the close mark, at the keyboard.
#include "playback/SongTable.h"
#include "shell/Yulebox.h"

namespace yb {

// YB-DEPART(keys): 1 to 6, Space, Left and Right, Escape and Ctrl+Q
// The Windows disk answered no key; a desktop program that plays music is
// expected to pause at Space and to close at Escape.
void TYulebox::FormKeyDown(TObject*, TKey& key, TShiftState shift) {
    const bool plain = (shift & (ssCtrl | ssAlt)) == 0;
    if (plain && key >= '1' && key < '1' + kSongCount) {
        SelectSong(key - '0');
    } else if (plain && key == vkSpace) {
        music_.PlayPause();
    } else if (plain && key == vkLeft) {
        music_.PreviousSong();
    } else if (plain && key == vkRight) {
        music_.NextSong();
    } else if ((plain && key == vkEscape) || (shift == ssCtrl && key == 'Q')) {
        Close();
    } else {
        return;
    }
    key = 0;
}

}  // namespace yb
