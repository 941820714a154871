// The bitmap-font scroller: a row of 32 x 32 font cells composed off screen
// in a strip and copied onto a paint box 8 pixels further left at every
// tick. Everything here runs on the user-interface thread.
#pragma once

#include <cstdint>
#include <span>

#include "platform/Controls.h"
#include "platform/Graphics.h"

namespace yb {

// The window's scroller fields and what the tick draws with. The font holds
// 64 cells of 32 x 32 side by side, cell i the glyph of code 33 + i. The
// message is framed by a start byte 1 and a terminating 0; the tick folds
// lower case to upper case in it for good.
struct Scroller {
    int32_t& ScrollOffset;  // pixels into the current cell: 8, 16, 24, 0 in turn
    size_t& ScrollPos;      // the message byte shown in the newest cell
    TBitmap& ScrollStrip;   // at least 22 cells wide and 32 rows high
    bool& StripDirty;
    std::span<unsigned char> message;
    const TBitmap& font;
    TPaintBox& box;

    // One tick: 8 pixels on, a rebuild of the strip when a whole character
    // has gone by, then the strip onto the box in one copy.
    void Tick();
    // Composes the row ending with the character at ScrollPos.
    void Rebuild();
};

}  // namespace yb
