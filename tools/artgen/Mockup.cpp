// artmockup <out.png>: composes the window as the program shows it -- the
// background with the song buttons and their captions, the now-playing line,
// one lit ornament, the procession in the see-through band (over a stand-in
// desktop) and a line of the scroller -- to judge the pictures together.
#include "tools/artgen/Artwork.h"
#include "tools/artgen/Layout.h"
#include "tools/artgen/Paint.h"
#include "tools/artgen/Scene.h"

#include <cairo.h>

#include <cstdio>
#include <string>

namespace {

using namespace artgen;

// Here y is the top of the line, while cairo places text by its baseline, so the font's ascent is
// added. The face and size must be set before the extents are read, because they measure the
// current font.
void drawText(cairo_t* cr, const char* face, const std::string& text, double x, double y, unsigned hex) {
    cairo_select_font_face(cr, face, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 13);
    cairo_font_extents_t fe;
    cairo_font_extents(cr, &fe);
    color(cr, hex);
    cairo_move_to(cr, x, y + fe.ascent);
    cairo_show_text(cr, text.c_str());
}

// Centres the text on the button's width by its advance, and on 28 rows from top by the font's
// height. With a height of 16 and an ascent of 12 the baseline lands (28 - 16) / 2 + 12 = 18 rows
// below top. Using the font's height, not the text's own, gives captions with and without
// descenders the same baseline.
void caption(cairo_t* cr, const std::string& text, int top) {
    cairo_select_font_face(cr, "DejaVu Serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 13);
    cairo_text_extents_t te;
    cairo_text_extents(cr, text.c_str(), &te);
    cairo_font_extents_t fe;
    cairo_font_extents(cr, &fe);
    const double x = kButton.x + (kButton.w - te.x_advance) / 2;
    const double y = top + (28 - fe.height) / 2 + fe.ascent;
    color(cr, 0x000000);
    cairo_move_to(cr, x, y);
    cairo_show_text(cr, text.c_str());
}

// The scroller's row for `text`, cell by cell, lower case folded.
void scrollerLine(Image& window, const Image& font, const std::string& text, int shift) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        int code = static_cast<unsigned char>(text[i]);
        // 'e' (101) becomes 'E' (69).
        if (code >= 94 && code <= 126) {
            code -= 32;
        }
        const int x = kScroller.x + static_cast<int>(i) * 32 - shift;
        // Only whole cells are drawn, and a space (32) just leaves its cell empty. With no shift
        // the cells 0..19 fit, as cell 19 ends at 4 + 19 * 32 + 32 = 644 and cell 20 would pass
        // 653.
        if (code < 33 || code > 96 || x < kScroller.x || x + 32 > kScroller.x + kScroller.w) {
            continue;
        }
        // The strip starts at code 33, so 'M' (77) is cell 44, at column 1408.
        window.paste(font.crop((code - 33) * 32, 0, 32, 32), x, kScroller.y);
    }
}

Image compose() {
    Image window = paintBackground();
    const Image band = bandBackdrop(window);
    // A stand-in desktop where the band is see-through.
    for (int y = 0; y < kBandH; ++y) {
        for (int x = 0; x < kWindowW; ++x) {
            // The test reads the band, not the window, so near-key pixels that were made key there
            // are filled too.
            if (band.at(x, y) == kKey) {
                window.at(x, y) = {static_cast<std::uint8_t>(96 + y / 2), 112, static_cast<std::uint8_t>(96 + x / 12)};
            }
        }
    }
    // The figures come after the desktop fill, so their own key pixels let it show through.
    const int procession = 300;
    window.pasteKeyed(walkerStep(1), procession, 19);
    window.pasteKeyed(walkerStep(3), procession + 30, 19);
    window.pasteKeyed(walkerStep(2), procession + 48, 19);
    window.pasteKeyed(sledSprite(), procession + 61, 27);
    window.pasteKeyed(snowmanHead(), kHeadX, 22);
    const Rect& lit = kOrnaments[2];
    // The index must match lit, since the returned picture is a crop of that ornament's place.
    window.paste(sparkleOrnament(paintBackground(), 2), lit.x, lit.y);
    for (int n = 0; n < kButtonCount; ++n) {
        window.paste(paintButton(n == 3), kButton.x, kButton.y + n * kButtonPitch);
    }
    scrollerLine(window, paintFontStrip(), "Merry Xmas [\\ Kvarlo", 0);
    return window;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <out.png>\n", argv[0]);
        return 2;
    }
    Canvas canvas(kWindowW, kWindowH);
    canvas.load(compose());
    cairo_t* cr = canvas.cr();
    // Indexed by button number, so it needs kButtonCount entries in the buttons' order.
    const char* captions[] = {"Last Xmas", "Let it snow", "Mele kalikimaka", "Rudolph", "We wish u a merry", "Feliz"};
    for (int n = 0; n < kButtonCount; ++n) {
        caption(cr, captions[n], kButton.y + n * kButtonPitch);
    }
    drawText(cr, "DejaVu Sans", "Kvarlo Yulebox - Now Playing: Rudolph by Brimvald (Sid)", kTitleTextX, kTitleTextY,
             0x4b517a);
    // The surface still belongs to the canvas, so it is not destroyed here.
    cairo_surface_t* surface = cairo_get_target(cr);
    cairo_surface_flush(surface);
    return cairo_surface_write_to_png(surface, argv[1]) == CAIRO_STATUS_SUCCESS ? 0 : 1;
}
