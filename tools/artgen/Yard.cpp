/*
 * Paints the foreground of the snowy yard: a path with footprints, four small firs and a lit lamp
 * post. The firs are drawn in order of their base rows, so nearer trees cover those behind. The
 * lamp comes last, its glow before its ironwork, so the light spreads over the snow and firs while
 * the post stays dark. Its parts all take their place from the same three constants.
 */
#include "tools/artgen/Layout.h"
#include "tools/artgen/Paint.h"
#include "tools/artgen/Scene.h"

#include <cmath>
#include <numbers>

namespace artgen {
namespace {

constexpr double kTau = 2 * std::numbers::pi;

// The trodden path from the cabin door down to the front, with footprints.
void path(cairo_t* cr) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 560, 0, kSceneBottom);
    stop(p, 0, 0xaebfe2, 0.55);
    stop(p, 1, 0x9fb2dc, 0.75);
    cairo_move_to(cr, 530, 562);
    // The lower end runs 2 past the scene's bottom, which keeps the path's closing edge out of the
    // scene.
    cairo_curve_to(cr, 500, 580, 380, 575, 330, kSceneBottom + 2);
    cairo_line_to(cr, 392, kSceneBottom + 2);
    cairo_curve_to(cr, 420, 590, 520, 590, 548, 562);
    cairo_close_path(cr);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    for (int i = 0; i < 9; ++i) {
        const double u = i / 8.0;
        const double x = 536 - 175 * u + 10 * std::sin(u * 3);
        // Squaring u bunches the prints near the door, as distance would: the first step down is
        // about 0.7 rows and the last almost 10.
        const double y = 566 + 42 * u * u;
        const double side = i % 2 ? 3.5 : -3.5;
        color(cr, 0x7f93c4, 0.8);
        cairo_save(cr);
        cairo_translate(cr, x + side, y);
        // Prints grow towards the viewer and stay flattened, from 2.2 by 1.3 in radius at the door
        // to 3.5 by 2 at the front.
        cairo_scale(cr, 1.0 + u * 0.6, 0.6 + u * 0.3);
        cairo_arc(cr, 0, 0, 2.2, 0, kTau);
        cairo_restore(cr);
        cairo_fill(cr);
    }
}

// One tier of a small fir: green, with snow on its moonlit slope and tips.
void firTier(cairo_t* cr, double x, double top, double bottom, double half) {
    cairo_pattern_t* p = cairo_pattern_create_linear(x - half, 0, x + half, 0);
    stop(p, 0, 0x0c3220);
    stop(p, 1, 0x256a3c);
    cairo_move_to(cr, x, top);
    cairo_line_to(cr, x + half, bottom);
    cairo_line_to(cr, x - half, bottom);
    cairo_close_path(cr);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    color(cr, 0xf2f6ff);
    cairo_move_to(cr, x, top);
    cairo_line_to(cr, x + half, bottom);
    cairo_curve_to(cr, x + half * 0.6, bottom - 2, x + half * 0.3, bottom - 1, x, bottom - 3);
    cairo_curve_to(cr, x + half * 0.3, bottom - 6, x + 3, top + (bottom - top) * 0.45, x, top);
    cairo_close_path(cr);
    cairo_fill(cr);
    color(cr, 0xdbe5f8);
    cairo_move_to(cr, x - half, bottom);
    cairo_curve_to(cr, x - half * 0.6, bottom - 3, x - half * 0.2, bottom - 1, x, bottom - 3);
    cairo_line_to(cr, x, bottom - 1);
    cairo_curve_to(cr, x - half * 0.3, bottom + 1, x - half * 0.7, bottom, x - half, bottom);
    cairo_close_path(cr);
    cairo_fill(cr);
}

// A small fir standing in the drifts, with its blue shadow.
void snowyFir(cairo_t* cr, double x, double base, double height) {
    color(cr, 0x8da2d2, 0.5);
    cairo_save(cr);
    // The shadow's size follows the tree's: at height 92 it is centred 11 to the right and reaches
    // about 37 each way.
    cairo_translate(cr, x + height * 0.12, base);
    cairo_scale(cr, height * 0.4, 4);
    cairo_arc(cr, 0, 0, 1, 0, kTau);
    cairo_restore(cr);
    cairo_fill(cr);
    color(cr, 0x3a2414);
    cairo_rectangle(cr, x - 2, base - 8, 4, 8);
    cairo_fill(cr);
    constexpr int kTiers = 4;
    // Tiers go from top to bottom, so each covers the hem of the one above, the reverse of the big
    // tree.
    for (int i = 0; i < kTiers; ++i) {
        const double bottom = base - 6 - (kTiers - 1 - i) * height * 0.17;
        // The half-width is measured from the top of the whole tree, so the tips line up along one
        // slope. For base 566 and height 92 the first tier ends at row 513 with a half-width of
        // 16.4, the last at 560 with 36.1.
        firTier(cr, x, base - height + i * height * 0.2, bottom, (bottom - (base - height)) * 0.42);
    }
}

constexpr double kLampX = 404;
constexpr double kLampBase = 566;
constexpr double kLampHead = 470;  // top of the lantern's cage

// The lamp's light in the air and in a warm pool on the snow.
void lampGlow(cairo_t* cr) {
    cairo_save(cr);
    cairo_translate(cr, kLampX, kLampBase + 4);
    // The scaling turns the round glow into a pool on the ground, 57.6 by 18 in radius.
    cairo_scale(cr, 3.2, 1);
    glow(cr, 0, 0, 18, 0xffb950, 0.5);
    cairo_restore(cr);
    glow(cr, kLampX, kLampHead + 8, 60, 0xffc060, 0.22);
    glow(cr, kLampX, kLampHead + 8, 20, 0xffd890, 0.55);
}

// The iron post with a sprig of holly berries.
void lampPole(cairo_t* cr) {
    cairo_pattern_t* p = cairo_pattern_create_linear(kLampX - 3, 0, kLampX + 3, 0);
    stop(p, 0, 0x0e1018);
    stop(p, 0.6, 0x4a5068);
    stop(p, 1, 0x14161e);
    cairo_set_source(cr, p);
    // The post starts where the cage ends, 18 below the head, and its length follows from the
    // constants: 566 - 470 - 18 = 78.
    cairo_rectangle(cr, kLampX - 2.5, kLampHead + 18, 5, kLampBase - kLampHead - 18);
    cairo_rectangle(cr, kLampX - 5, kLampBase - 8, 10, 8);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    color(cr, 0xc0202a);
    cairo_arc(cr, kLampX + 3, kLampHead + 30, 1.6, 0, kTau);
    // Cairo joins this arc to the first with a line, but both circles end where they start, so the
    // line runs out and back and encloses nothing.
    cairo_arc(cr, kLampX + 5.5, kLampHead + 31.5, 1.6, 0, kTau);
    cairo_fill(cr);
}

// A trapezoid centred on the post: half-widths x0 at `top` and x1 at `bottom`.
void trapezoid(cairo_t* cr, double x0, double x1, double top, double bottom) {
    // This only adds a closed shape to the path; the caller sets the colour and fills it.
    cairo_move_to(cr, kLampX - x0, top);
    cairo_line_to(cr, kLampX + x0, top);
    cairo_line_to(cr, kLampX + x1, bottom);
    cairo_line_to(cr, kLampX - x1, bottom);
    cairo_close_path(cr);
}

// The lantern: a dark cage round a warm flame, a cap of snow on its roof.
void lantern(cairo_t* cr) {
    const double head = kLampHead;
    color(cr, 0x14161e);
    trapezoid(cr, 8, 6, head + 2, head + 18);
    cairo_fill(cr);
    cairo_pattern_t* flame = cairo_pattern_create_radial(kLampX, head + 11, 0.5, kLampX, head + 10, 8);
    stop(flame, 0, 0xfffbe0);
    stop(flame, 0.5, 0xffd070);
    stop(flame, 1, 0xf08a28);
    cairo_set_source(cr, flame);
    // The glass is smaller than the cage on every side, which leaves a dark frame 2 high above and
    // below and 1.4 to 2 wide at the sides.
    trapezoid(cr, 6, 4.6, head + 4, head + 16);
    cairo_fill(cr);
    cairo_pattern_destroy(flame);
    color(cr, 0x14161e);
    cairo_rectangle(cr, kLampX - 0.6, head + 3, 1.2, 14);
    cairo_fill(cr);
    // The roof's base is at head + 3, below the cage's top edge at head + 2, so the two meet
    // without a gap.
    cairo_move_to(cr, kLampX - 10, head + 3);
    cairo_line_to(cr, kLampX, head - 6);
    cairo_line_to(cr, kLampX + 10, head + 3);
    cairo_close_path(cr);
    cairo_fill(cr);
    color(cr, 0xf4f8ff);
    cairo_move_to(cr, kLampX - 10, head + 1);
    cairo_curve_to(cr, kLampX - 6, head - 5, kLampX + 6, head - 9, kLampX + 11, head + 1);
    cairo_line_to(cr, kLampX + 6, head - 1);
    cairo_line_to(cr, kLampX - 6, head - 1);
    cairo_close_path(cr);
    cairo_fill(cr);
}

}  // namespace

void paintYard(cairo_t* cr) {
    path(cr);
    snowyFir(cr, 644, 566, 92);
    snowyFir(cr, 440, 574, 56);
    snowyFir(cr, 34, 598, 96);
    snowyFir(cr, 82, 606, 60);
    lampGlow(cr);
    lampPole(cr);
    lantern(cr);
}

}  // namespace artgen
