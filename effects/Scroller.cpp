#include "effects/Scroller.h"

#include <utility>

#include "assets/ScrollMessage.h"

namespace yb {
namespace {

constexpr int kFontCell = 32;    // pixels, square
constexpr int kNewestCell = 21;  // the strip's rightmost drawn cell, where characters enter
constexpr int kStep = 8;         // pixels per tick

// Lower-case letters and the codes above them have no cells of their own:
// 94 to 126 show the cell of the code 32 lower.
unsigned char Fold(unsigned char code) {
    return code >= 94 && code <= 126 ? static_cast<unsigned char>(code - 32) : code;
}

}  // namespace

Scroller::Scroller(std::vector<unsigned char> message, const TBitmap& font, TPaintBox& box)
    : message_(std::move(message)), font_(font), box_(box) {
    scrollStrip_.SetSize(box.Width() + 2 * kFontCell, box.Height() + 2 * kFontCell);
}

void Scroller::Tick() {
    scrollOffset_ += kStep;
    if (scrollOffset_ >= kFontCell) {
        scrollOffset_ = 0;
        // The terminator's own cell is shown, black, for one character's
        // time before the text starts again.
        scrollPos_ = message_[scrollPos_] == kScrollEnd ? 1 : scrollPos_ + 1;
        stripDirty_ = true;
    }
    if (stripDirty_) {
        Rebuild();
        stripDirty_ = false;
    }
    box_.Draw(-scrollOffset_ - kFontCell, 0, scrollStrip_);
}

void Scroller::Rebuild() {
    scrollStrip_.FillRect(TRect{0, 0, scrollStrip_.Width(), scrollStrip_.Height()}, clBlack);
    int cell = kNewestCell;
    size_t at = scrollPos_;
    do {
        message_[at] = Fold(message_[at]);
        // Codes below 33 or past the font's last cell copy nothing: black.
        const TRect glyph{(message_[at] - 33) * kFontCell, 0, kFontCell, kFontCell};
        scrollStrip_.CopyRect(TRect{cell * kFontCell, 0, kFontCell, kFontCell}, font_, glyph);
        --cell;
        --at;
    } while (message_[at] != kScrollStart && cell > 0);
}

}  // namespace yb
