#include "effects/Scroller.h"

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

void Scroller::Tick() {
    ScrollOffset += kStep;
    if (ScrollOffset >= kFontCell) {
        ScrollOffset = 0;
        // The terminator's own cell is shown, black, for one character's
        // time before the text starts again.
        ScrollPos = message[ScrollPos] == kScrollEnd ? 1 : ScrollPos + 1;
        StripDirty = true;
    }
    if (StripDirty) {
        Rebuild();
        StripDirty = false;
    }
    box.Draw(-ScrollOffset - kFontCell, 0, ScrollStrip);
}

void Scroller::Rebuild() {
    ScrollStrip.FillRect(TRect{0, 0, ScrollStrip.Width(), ScrollStrip.Height()}, clBlack);
    int cell = kNewestCell;
    size_t at = ScrollPos;
    do {
        message[at] = Fold(message[at]);
        // Codes below 33 or past the font's last cell copy nothing: black.
        const TRect glyph{(message[at] - 33) * kFontCell, 0, kFontCell, kFontCell};
        ScrollStrip.CopyRect(TRect{cell * kFontCell, 0, kFontCell, kFontCell}, font, glyph);
        --cell;
        --at;
    } while (message[at] != kScrollStart && cell > 0);
}

}  // namespace yb
