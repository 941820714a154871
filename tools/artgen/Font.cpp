/*
 * Renders the scroller's characters into one strip, 64 cells wide and one cell high, in order of
 * character code. paintFontStrip draws glyphs for codes 33 to 90 dot by dot and then one picture
 * across the next two cells. A cell's position follows from its code alone, so a reader of the
 * strip can find 'A' (65) at x = (65 - 33) * 32 = 1024. The last step changes pixels that happen
 * to equal the key colour.
 */
#include "tools/artgen/Artwork.h"
#include "tools/artgen/FontGlyphs.h"
#include "tools/artgen/Paint.h"

#include <algorithm>
#include <numbers>

namespace artgen {
namespace {

// Eight dot rows at a pitch of 4 fill the cell's height exactly; change one of these numbers and
// the others must follow.
constexpr int kCell = 32;
constexpr int kPitch = 4;       // pixels from one dot to the next
// A dot is 3.5 across in a pitch of 4, leaving half a pixel between neighbours.
constexpr double kDotR = 1.75;  // radius of a lit dot
constexpr int kFirstCode = 33;
constexpr int kPictureCode = 91;  // codes 91 and 92 show one picture over two cells

// Frost colours from the cap line down, one per dot row.
constexpr unsigned kRowTint[8] = {0xffffff, 0xf0f8ff, 0xdcecff, 0xc4deff, 0xa9ccff, 0x8fb8ff, 0x7aa6f6, 0x6a96ea};

void dot(cairo_t* cr, double x, double y, unsigned tint) {
    glow(cr, x, y, kDotR + 1.6, tint, 0.35);
    // The inner circle is shifted up and left, giving the dot a highlight there; the rim ends at
    // 75% opacity to soften its edge.
    cairo_pattern_t* p = cairo_pattern_create_radial(x - 0.6, y - 0.6, 0.2, x, y, kDotR);
    stop(p, 0, 0xffffff);
    stop(p, 0.55, tint);
    stop(p, 1, tint, 0.75);
    cairo_set_source(cr, p);
    cairo_arc(cr, x, y, kDotR, 0, 2 * std::numbers::pi);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

void glyph(cairo_t* cr, int code) {
    const auto& rows = glyphRows(code);
    std::size_t width = 0;
    // Rows may differ in length, so the longest one sets the width used for centring.
    for (auto row : rows) {
        width = std::max(width, row.size());
    }
    // Five dots take 20 pixels and leave a margin of 6 on either side of the 32-pixel cell.
    const double left = (code - kFirstCode) * kCell + (kCell - kPitch * static_cast<double>(width)) / 2;
    cairo_save(cr);
    // Confines the dots and their glow to this cell; without the clip a glyph that is too wide
    // would spill into its neighbours.
    cairo_rectangle(cr, (code - kFirstCode) * kCell, 0, kCell, kCell);
    cairo_clip(cr);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            if (rows[r][c] == '#') {
                // The tint is looked up by row, so a glyph may have at most eight rows. Adding
                // half the pitch puts the dot in the middle of its 4 by 4 square.
                dot(cr, left + kPitch * c + kPitch / 2.0, kPitch * r + kPitch / 2.0, kRowTint[r]);
            }
        }
    }
    cairo_restore(cr);
}

void present(cairo_t* cr, double x, double y, double w, double h, unsigned box, unsigned ribbon) {
    color(cr, box);
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
    color(cr, 0x000000, 0.25);
    cairo_rectangle(cr, x + w * 0.6, y, w * 0.4, h);
    cairo_fill(cr);
    color(cr, ribbon);
    cairo_rectangle(cr, x + w / 2 - 1, y, 2, h);
    cairo_rectangle(cr, x, y + h / 2 - 1, w, 2);
    cairo_fill(cr);
    cairo_set_line_width(cr, 1.5);
    for (double side : {-1.0, 1.0}) {
        cairo_move_to(cr, x + w / 2, y);
        // The curve starts and ends at the same point on the lid, which makes one loop of the bow;
        // `side` mirrors it.
        cairo_curve_to(cr, x + w / 2 + side * 5, y - 5, x + w / 2 + side * 6, y + 1, x + w / 2, y);
        cairo_stroke(cr);
    }
}

// A little decorated tree between two presents, over cells 91 and 92.
void picture(cairo_t* cr) {
    const double x0 = (kPictureCode - kFirstCode) * kCell;
    cairo_save(cr);
    // From here on coordinates run from 0 to 64 across the two cells, the first of which starts at
    // 58 * 32 = 1856.
    cairo_translate(cr, x0, 0);
    cairo_rectangle(cr, 0, 0, 2 * kCell, kCell);
    cairo_clip(cr);
    glow(cr, 32, 16, 20, 0x2a5a9a, 0.35);
    color(cr, 0x6a3a1e);
    cairo_rectangle(cr, 29, 26, 6, 6);
    cairo_fill(cr);
    firTiers(cr, 32, {{13, 27, 15}, {6, 21, 12}, {-1, 14, 8}}, 0x1a6a34, 0x48b060);
    const double balls[][3] = {{28, 11, 0}, {36, 17, 1}, {26, 19, 2}, {38, 24, 0}, {30, 25, 1}, {22, 25, 2}};
    const unsigned tints[] = {0xff4040, 0xffd040, 0x60a0ff};
    for (const auto& b : balls) {
        // The third number of a ball is an index into `tints`, held as a double with the
        // coordinates and cast back here.
        color(cr, tints[static_cast<int>(b[2])]);
        cairo_arc(cr, b[0], b[1], 1.5, 0, 2 * std::numbers::pi);
        cairo_fill(cr);
    }
    glow(cr, 32, 5, 7, 0xffe070, 0.8);
    starPath(cr, 32, 5, 4.5, 2);
    color(cr, 0xffe070);
    cairo_fill(cr);
    present(cr, 4, 21, 13, 11, 0xd02a34, 0xffd040);
    present(cr, 48, 23, 12, 9, 0x3a62d0, 0xf4f4ff);
    cairo_restore(cr);
}

}  // namespace

Image paintFontStrip() {
    Canvas canvas(64 * kCell, kCell);
    cairo_t* cr = canvas.cr();
    for (int code = kFirstCode; code < kPictureCode; ++code) {
        glyph(cr, code);
    }
    picture(cr);
    Image strip = canvas.image();
    // Runs after the drawing is finished and covers the full height, since blended edges can
    // produce the key colour by chance.
    avoidKey(strip, 0, strip.height() - 1);
    return strip;
}

}  // namespace artgen
