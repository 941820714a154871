/*
 * Paints the panel that lies behind the song buttons, from its shadow and plate to the snow,
 * icicles and holly. Its size comes from the button constants, so it follows them when the layout
 * changes. The layers share one cairo context, which carries its source over from call to call, so
 * each sets its own before drawing.
 */
#include "tools/artgen/Layout.h"
#include "tools/artgen/Paint.h"
#include "tools/artgen/Rng.h"
#include "tools/artgen/Scene.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace artgen {
namespace {

constexpr double kTau = 2 * std::numbers::pi;
// The panel reaches 16 pixels past the buttons on each side: it starts at (408, 88) and is 201
// wide and 45 * 5 + 27 + 32 = 284 high.
constexpr double kLeft = kButton.x - 16;
constexpr double kTop = kButton.y - 16;
constexpr double kWidth = kButton.w + 32;
constexpr double kHeight = kButtonPitch * (kButtonCount - 1) + kButton.h + 32;

void plate(cairo_t* cr) {
    color(cr, 0x000000, 0.35);
    roundedRect(cr, kLeft + 3, kTop + 5, kWidth, kHeight, 10);
    cairo_fill(cr);
    roundedRect(cr, kLeft, kTop, kWidth, kHeight, 10);
    color(cr, kPanelGlass);
    // Keeps the path, so that the border below is stroked along the same outline.
    cairo_fill_preserve(cr);
    color(cr, 0xc9d6ee);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // The half pixel puts the one-pixel line on pixel centres, which keeps its straight parts
    // sharp.
    roundedRect(cr, kLeft + 3.5, kTop + 3.5, kWidth - 7, kHeight - 7, 7);
    color(cr, 0x6f83b6, 0.7);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

// Fresh snow lying on the panel's upper edge, thinning out at the corners.
void snowCap(cairo_t* cr) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, kTop - 9, 0, kTop + 6);
    stop(p, 0, 0xffffff);
    stop(p, 1, 0xc8d6f0);
    // Grows from 0 to 1 over the first seventh of the width and falls back over the last; at u =
    // 1/14 it is 0.5.
    const auto heap = [](double x) {
        const double u = (x - kLeft) / kWidth;
        return std::min({1.0, u * 7, (1 - u) * 7});
    };
    cairo_move_to(cr, kLeft + 3, kTop + 2);
    // The upper edge runs left to right and the lower one back again, so both form a single closed
    // outline. At most the snow rises 8 above kTop and hangs 6 below it.
    for (double x = kLeft + 3; x <= kLeft + kWidth - 3; x += 1) {
        const double u = (x - kLeft) / kWidth;
        cairo_line_to(cr, x, kTop + 1 - heap(x) * (5 + 3 * std::sin(u * std::numbers::pi) + std::sin(x * 0.23)));
    }
    for (double x = kLeft + kWidth - 3; x >= kLeft + 3; x -= 1) {
        // The sixth power flattens the wave between its peaks, leaving narrow drips.
        cairo_line_to(cr, x, kTop + 2 + heap(x) * (1.5 + 2.5 * std::pow(std::abs(std::sin(x * 0.19)), 6)));
    }
    cairo_close_path(cr);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// Small frost stars in the gaps between the buttons.
void gapFlakes(cairo_t* cr) {
    const double x = kButton.x + kButton.w / 2.0;
    for (int n = 1; n < kButtonCount; ++n) {
        // The middle of the gap above button n: for n = 1 it is 104 + 45 - 9 = 140, halfway
        // between 131 and 149.
        const double y = kButton.y + n * kButtonPitch - (kButtonPitch - kButton.h) / 2.0;
        color(cr, 0x8fa6d8, 0.55);
        cairo_set_line_width(cr, 1);
        for (int i = 0; i < 3; ++i) {
            const double a = i * std::numbers::pi / 3;
            cairo_move_to(cr, x - 4 * std::cos(a), y - 4 * std::sin(a));
            cairo_line_to(cr, x + 4 * std::cos(a), y + 4 * std::sin(a));
        }
        cairo_stroke(cr);
        for (double side : {-1.0, 1.0}) {
            color(cr, 0x8fa6d8, 0.4);
            cairo_arc(cr, x + side * 14, y, 1, 0, kTau);
            cairo_arc(cr, x + side * 24, y, 0.8, 0, kTau);
            cairo_fill(cr);
        }
    }
}

void icicles(cairo_t* cr) {
    // The fixed seed gives the same icicles on every run. Length and step are drawn in turn, so
    // one more draw in the loop would change all that follow.
    Rng rng(47);
    const double base = kTop + kHeight - 1;
    for (double x = kLeft + 14; x < kLeft + kWidth - 10; x += rng.uniform(7, 15)) {
        const double len = rng.uniform(5, 17);
        cairo_pattern_t* p = cairo_pattern_create_linear(x - 2, 0, x + 2, 0);
        stop(p, 0, 0xaac2ec, 0.9);
        stop(p, 0.5, 0xffffff, 0.95);
        stop(p, 1, 0x8aa2d0, 0.9);
        cairo_move_to(cr, x - 2.2, base);
        cairo_line_to(cr, x + 2.2, base);
        cairo_line_to(cr, x, base + len);
        cairo_close_path(cr);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    }
}

// The leaf is laid out from its stem at the origin along the x axis, then moved and turned into
// place. Its gradient is set while the rotation holds, so the shading turns with it. The restore
// undoes the rotation as well as the colour and line width.
void leaf(cairo_t* cr, double x, double y, double angle) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, angle);
    cairo_move_to(cr, 0, 0);
    cairo_curve_to(cr, 4, -6, 10, -5, 13, -7);
    cairo_curve_to(cr, 12, -3, 16, -1, 18, 0);
    cairo_curve_to(cr, 14, 1, 13, 4, 13, 7);
    cairo_curve_to(cr, 9, 5, 4, 6, 0, 0);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, -6, 0, 6);
    stop(p, 0, 0x3e9a52);
    stop(p, 1, 0x0f4a22);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    color(cr, 0x8fd09a, 0.7);
    cairo_set_line_width(cr, 0.7);
    cairo_move_to(cr, 1, 0);
    cairo_line_to(cr, 16, 0);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void holly(cairo_t* cr, double x, double y) {
    leaf(cr, x, y, -2.6);
    leaf(cr, x, y, -0.5);
    leaf(cr, x, y, 0.9);
    const double berries[][2] = {{-2, 1}, {3, 2}, {0, -3}};
    for (const auto& b : berries) {
        // The inner circle sits up and left of the berry's centre, which puts the highlight there.
        cairo_pattern_t* p = cairo_pattern_create_radial(x + b[0] - 1, y + b[1] - 1, 0.3, x + b[0], y + b[1], 3);
        stop(p, 0, 0xff9a8a);
        stop(p, 0.5, 0xd8202a);
        stop(p, 1, 0x6a0810);
        cairo_set_source(cr, p);
        cairo_arc(cr, x + b[0], y + b[1], 3, 0, kTau);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    }
}

}  // namespace

// The plate must come first, as it would cover the rest, and the holly last, since it lies on the
// snow at the corner.
void paintPanel(cairo_t* cr) {
    plate(cr);
    gapFlakes(cr);
    icicles(cr);
    snowCap(cr);
    holly(cr, kLeft + 6, kTop + 2);
}

}  // namespace artgen
