// The bitmap-font scroller: a row of 32 x 32 font cells composed off screen
// in a strip and copied onto a paint box 8 pixels further left at every
// tick. Everything here runs on the user-interface thread.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/Controls.h"
#include "platform/Graphics.h"

namespace yb {

// The font holds 64 cells of 32 x 32 side by side, cell i the glyph of code
// 33 + i. The message is framed by a start byte 1 and a terminating 0; the
// scroller keeps it and folds lower case to upper case in it for good. The
// font and the box must outlive the scroller.
class Scroller {
public:
    Scroller(std::vector<unsigned char> message, const TBitmap& font, TPaintBox& box);

    // One tick: 8 pixels on, a rebuild of the strip when a whole character
    // has gone by, then the strip onto the box in one copy.
    void Tick();

    int32_t ScrollOffset() const { return scrollOffset_; }  // pixels into the current cell: 8, 16, 24, 0 in turn
    size_t ScrollPos() const { return scrollPos_; }         // the message byte shown in the newest cell
    const TBitmap& ScrollStrip() const { return scrollStrip_; }
    bool StripDirty() const { return stripDirty_; }
    std::span<const unsigned char> Message() const { return message_; }

private:
    // Composes the row ending with the character at scrollPos_.
    void Rebuild();

    std::vector<unsigned char> message_;
    const TBitmap& font_;
    TPaintBox& box_;
    TBitmap scrollStrip_;  // two cells wider and higher than the box
    int32_t scrollOffset_ = 0;
    size_t scrollPos_ = 1;
    bool stripDirty_ = true;
};

}  // namespace yb
