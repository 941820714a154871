/*
 * Paints a group of wrapped presents, each as a box with a ribbon and bow over it. Both steps get
 * the same place and size and work out the same slant from the width, so the ribbon follows the
 * box's top.
 */
#include "tools/artgen/Paint.h"
#include "tools/artgen/TreeParts.h"

#include <numbers>

namespace artgen {
namespace {

constexpr double kTau = 2 * std::numbers::pi;

// A wrapped box seen from a little above: its shadow, front and lit top.
void box(cairo_t* cr, double x, double y, double w, double h, unsigned tint) {
    // The top's far edge is shifted right by this and up by half of it: a width of 32 gives 9.6
    // and 4.8.
    const double depth = w * 0.3;
    color(cr, 0x5a6ea8, 0.45);
    cairo_save(cr);
    cairo_translate(cr, x + w * 0.6, y + h);
    cairo_scale(cr, w * 0.75, 4);
    cairo_arc(cr, 0, 0, 1, 0, kTau);
    // Restoring before the fill is fine, as the path already holds the flattened circle.
    cairo_restore(cr);
    cairo_fill(cr);
    color(cr, tint);
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
    color(cr, 0x000000, 0.28);
    cairo_rectangle(cr, x + w * 0.55, y, w * 0.45, h);
    cairo_fill(cr);
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x + depth, y - depth * 0.5);
    cairo_line_to(cr, x + w + depth, y - depth * 0.5);
    cairo_line_to(cr, x + w, y);
    cairo_close_path(cr);
    color(cr, tint);
    // The path is kept so that a thin white layer can lighten the same top.
    cairo_fill_preserve(cr);
    color(cr, 0xffffff, 0.3);
    cairo_fill(cr);
}

// The ribbon down the front and across the top, tied in a bow.
void ribbon(cairo_t* cr, double x, double y, double w, double h, unsigned tint) {
    // Must match the depth in box(), or the ribbon would leave the slant of the top.
    const double depth = w * 0.3;
    const double band = x + w * 0.45;
    color(cr, tint);
    cairo_rectangle(cr, band - 1.5, y, 3, h);
    cairo_fill(cr);
    cairo_move_to(cr, band - 1.5, y);
    cairo_line_to(cr, band - 1.5 + depth, y - depth * 0.5);
    cairo_line_to(cr, band + 1.5 + depth, y - depth * 0.5);
    cairo_line_to(cr, band + 1.5, y);
    cairo_close_path(cr);
    cairo_fill(cr);
    // The bow sits halfway along the ribbon's run over the top.
    const double bx = band + depth * 0.5;
    const double by = y - depth * 0.25;
    cairo_set_line_width(cr, 2);
    for (double side : {-1.0, 1.0}) {
        cairo_move_to(cr, bx, by);
        cairo_curve_to(cr, bx + side * 9, by - 9, bx + side * 10, by + 1, bx, by);
        cairo_stroke(cr);
    }
    color(cr, 0xffffff, 0.35);
    cairo_rectangle(cr, x, y, 1, h);
    cairo_fill(cr);
}

void present(cairo_t* cr, double x, double y, double w, double h, unsigned tint, unsigned bow) {
    box(cr, x, y, w, h, tint);
    ribbon(cr, x, y, w, h, bow);
}

}  // namespace

// The boxes are listed by growing y, so those standing nearer are painted over those behind.
void paintPresents(cairo_t* cr) {
    present(cr, 120, 440, 32, 24, 0xc0262e, 0xf2c14e);
    present(cr, 238, 444, 26, 20, 0x1f7a44, 0xf4f4f4);
    present(cr, 150, 452, 40, 22, 0x2d4fb0, 0xe04040);
    present(cr, 266, 454, 22, 16, 0xe0a628, 0xc0262e);
    present(cr, 214, 462, 24, 14, 0x8a2aa0, 0xf2c14e);
    present(cr, 96, 462, 20, 14, 0xe8e8f0, 0xd02030);
}

}  // namespace artgen
