/*
 * Renames the sound stream only when a notice brings a different, non-null row.
 */
#include "playback/StreamName.h"

namespace yb {

void StreamName::MusicChanged(const MusicState& state) {
    if (state.row != nullptr && state.row != named_) {
        named_ = state.row;
        sound_.SetMediaName(state.row->nowPlaying);
    }
}

}  // namespace yb
