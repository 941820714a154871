/*
 * Paints a small winter picture for use as an icon at whatever size is asked for. appIcon scales
 * the context once, and both painters then work in the same 32 by 32 units, so none of their
 * numbers depend on the pixel size. The sky fills the whole canvas and must come first; the tree
 * follows the snow so that its trunk stands in front of the drift.
 */
#include "tools/artgen/Artwork.h"
#include "tools/artgen/Paint.h"

#include <numbers>

namespace artgen {
namespace {

void skyAndSnow(cairo_t* cr) {
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, 32);
    stop(sky, 0, 0x0a1236);
    stop(sky, 1, 0x2a3f7e);
    cairo_set_source(cr, sky);
    cairo_paint(cr);
    cairo_pattern_destroy(sky);
    const double stars[][2] = {{4.5, 5.5}, {27.5, 3.5}, {25.5, 11.5}, {6.5, 14.5}, {29.5, 18.5}};
    for (const auto& s : stars) {
        color(cr, 0xdfe8ff, 0.9);
        // Centres end in .5, so subtracting 0.5 gives whole units: at 32 pixels a star is one
        // sharp pixel, at 64 a square of two by two.
        cairo_rectangle(cr, s[0] - 0.5, s[1] - 0.5, 1, 1);
        cairo_fill(cr);
    }
    cairo_pattern_t* snow = cairo_pattern_create_linear(0, 25, 0, 32);
    stop(snow, 0, 0xffffff);
    stop(snow, 1, 0xb8c8e8);
    cairo_move_to(cr, 0, 28);
    cairo_curve_to(cr, 10, 25, 22, 25, 32, 27.5);
    cairo_line_to(cr, 32, 32);
    cairo_line_to(cr, 0, 32);
    cairo_close_path(cr);
    cairo_set_source(cr, snow);
    cairo_fill(cr);
    cairo_pattern_destroy(snow);
}

void fir(cairo_t* cr) {
    color(cr, 0x5a3420);
    cairo_rectangle(cr, 14, 23, 4, 4);
    cairo_fill(cr);
    firTiers(cr, 16, {{10, 25, 11}, {4, 19, 8.5}, {-1, 13, 6}}, 0x145a2c, 0x3e9c54);
    const double balls[][3] = {{13, 11, 0}, {19, 16, 1}, {12, 18, 2}, {20, 22, 0}, {15, 23, 1}};
    const unsigned tints[] = {0xff4a4a, 0xffd24a, 0x6aaaff};
    for (const auto& b : balls) {
        // The third number selects the ball's colour from `tints`.
        color(cr, tints[static_cast<int>(b[2])]);
        cairo_arc(cr, b[0], b[1], 1.3, 0, 2 * std::numbers::pi);
        cairo_fill(cr);
    }
    glow(cr, 16, 4, 6, 0xffe27a, 0.8);
    starPath(cr, 16, 4.5, 4, 1.8);
    color(cr, 0xffe27a);
    cairo_fill(cr);
}

}  // namespace

// The application icon: a lit fir under a star on a night-blue tile, drawn
// on a 32-unit grid and scaled to `size` pixels.
Image appIcon(int size) {
    Canvas canvas(size, size);
    // Division by 32.0 keeps fractions: a size of 48 gives a scale of 1.5, where whole-number
    // division would give 1.
    cairo_scale(canvas.cr(), size / 32.0, size / 32.0);
    skyAndSnow(canvas.cr());
    fir(canvas.cr());
    return canvas.image();
}

}  // namespace artgen
