/*
 * Paints a push button in its released or pressed state. paintButton fills a canvas with the panel
 * colour, then lays the face, the bevel and the frost over it in that order, each on top of the
 * last. The `pressed` flag picks colours and leaves the geometry alone, so the two pictures line
 * up when one replaces the other.
 */
#include "tools/artgen/Artwork.h"
#include "tools/artgen/Layout.h"
#include "tools/artgen/Paint.h"
#include "tools/artgen/Scene.h"

#include <cmath>

namespace artgen {
namespace {

// Frosted face, released: cool white; pressed: warm candlelight.
void face(cairo_t* cr, bool pressed) {
    const double w = kButton.w;
    const double h = kButton.h;
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
    if (pressed) {
        stop(p, 0, 0xe2b860);
        stop(p, 0.5, 0xf3d488);
        stop(p, 1, 0xfbe6b0);
    } else {
        stop(p, 0, 0xfbfdff);
        stop(p, 0.5, 0xe6eef9);
        stop(p, 1, 0xc8d6ec);
    }
    // The half-pixel offset centres the one-pixel outline on a row or column of pixels, which
    // keeps its straight sides crisp. The fill preserves the path so that the stroke below can
    // reuse it.
    roundedRect(cr, 0.5, 0.5, w - 1, h - 1, 4);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    color(cr, pressed ? 0x5a3a10 : 0x1a2448);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

// A two-pixel bevel: light at top and left when released, dark when pressed.
void bevel(cairo_t* cr, bool pressed) {
    const double w = kButton.w;
    const double h = kButton.h;
    const unsigned topLeft = pressed ? 0x8a5a1c : 0xffffff;
    const unsigned bottomRight = pressed ? 0xfff4d4 : 0x8296bf;
    cairo_set_line_width(cr, 1);
    for (int i = 0; i < 2; ++i) {
        // Insets of 1.5 and 2.5 put the two lines side by side just within the outline, the inner
        // one at half opacity.
        const double inset = 1.5 + i;
        const double alpha = i == 0 ? 1.0 : 0.5;
        color(cr, topLeft, alpha);
        cairo_move_to(cr, inset, h - 4);
        cairo_line_to(cr, inset, inset + 2);
        cairo_line_to(cr, inset + 2, inset);
        cairo_line_to(cr, w - 4, inset);
        cairo_stroke(cr);
        color(cr, bottomRight, alpha);
        cairo_move_to(cr, w - inset, 4);
        cairo_line_to(cr, w - inset, h - inset - 2);
        cairo_line_to(cr, w - inset - 2, h - inset);
        cairo_line_to(cr, 4, h - inset);
        cairo_stroke(cr);
    }
}

// Faint frost creeping in from the lower corners.
void frost(cairo_t* cr, bool pressed) {
    const unsigned tint = pressed ? 0xffffff : 0xa9bde0;
    for (double side : {0.0, 1.0}) {
        const double x = side == 0 ? 6 : kButton.w - 6;
        const double dir = side == 0 ? 1 : -1;
        color(cr, tint, 0.55);
        cairo_set_line_width(cr, 0.8);
        for (int i = 0; i < 3; ++i) {
            // The angles are -0.3, -0.75 and -1.2 radians. As y grows downwards, their negative
            // sines make the strands rise, and `dir` mirrors them for the right corner.
            const double a = -0.3 - i * 0.45;
            cairo_move_to(cr, x, kButton.h - 5);
            cairo_line_to(cr, x + dir * 9 * std::cos(a), kButton.h - 5 + 9 * std::sin(a));
        }
        cairo_stroke(cr);
    }
}

}  // namespace

Image paintButton(bool pressed) {
    Canvas canvas(kButton.w, kButton.h);
    cairo_t* cr = canvas.cr();
    color(cr, kPanelGlass);
    cairo_paint(cr);
    face(cr, pressed);
    bevel(cr, pressed);
    frost(cr, pressed);
    return canvas.image();
}

}  // namespace artgen
