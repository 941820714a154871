/*
 * Paints a sled that carries a sack and two presents. Every coordinate is an offset from kX and
 * kY, so changing those two moves the whole group. The parts go from back to front: the seat hides
 * the tops of its legs, the sack stands on the seat, and the presents cover the sack's right side.
 * The sack, the presents and the seat's top all meet at kY - 12.
 */
#include "tools/artgen/Paint.h"
#include "tools/artgen/Scene.h"

#include <numbers>

namespace artgen {
namespace {

constexpr double kTau = 2 * std::numbers::pi;
// The sled's front runner curl is at about (kX, kY); the seat's top is kY - 12.
constexpr double kX = 196;
constexpr double kY = 566;

void runners(cairo_t* cr) {
    color(cr, 0x8da2d2, 0.55);
    cairo_save(cr);
    cairo_translate(cr, kX + 44, kY + 10);
    cairo_scale(cr, 58, 6);
    cairo_arc(cr, 0, 0, 1, 0, kTau);
    // Cairo stores path points already transformed, so the unit circle stays a 58 by 6 ellipse
    // after the restore.
    cairo_restore(cr);
    cairo_fill(cr);
    // This is set outside any save and restore, so the round cap outlives this function.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    color(cr, 0x2a2c38);
    cairo_set_line_width(cr, 3);
    cairo_move_to(cr, kX + 96, kY + 8);
    cairo_line_to(cr, kX + 8, kY + 8);
    // The bar is drawn from back to front and curls up at the left end, the way the sled points.
    cairo_curve_to(cr, kX - 4, kY + 8, kX - 6, kY - 4, kX + 2, kY - 5);
    cairo_stroke(cr);
    color(cr, 0xb8c2d8);
    cairo_set_line_width(cr, 1.2);
    cairo_move_to(cr, kX + 96, kY + 7);
    cairo_line_to(cr, kX + 8, kY + 7);
    cairo_stroke(cr);
}

void seat(cairo_t* cr) {
    color(cr, 0x7a1a1e);
    // The legs run from kY - 6, two rows up behind the plank, down to the runner at kY + 8.
    for (double sx : {14.0, 44.0, 78.0}) {
        cairo_rectangle(cr, kX + sx, kY - 6, 4, 14);
    }
    cairo_fill(cr);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, kY - 12, 0, kY - 2);
    stop(p, 0, 0xe0404a);
    stop(p, 1, 0x9a1a22);
    roundedRect(cr, kX + 6, kY - 12, 88, 8, 3);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    color(cr, 0xf2c14e);
    cairo_rectangle(cr, kX + 10, kY - 9, 80, 1.2);
    cairo_fill(cr);
}

// The sack's bulging body and its gathered neck.
void sackBody(cairo_t* cr) {
    cairo_pattern_t* p = cairo_pattern_create_radial(kX + 40, kY - 34, 4, kX + 46, kY - 26, 26);
    stop(p, 0, 0xd8b88a);
    stop(p, 1, 0x7a5a36);
    cairo_move_to(cr, kX + 20, kY - 12);
    cairo_curve_to(cr, kX + 12, kY - 30, kX + 30, kY - 44, kX + 40, kY - 46);
    cairo_curve_to(cr, kX + 44, kY - 50, kX + 52, kY - 50, kX + 54, kY - 46);
    cairo_curve_to(cr, kX + 72, kY - 42, kX + 80, kY - 26, kX + 72, kY - 12);
    cairo_close_path(cr);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    const double neck[][2] = {{42, -45}, {41, -53}, {45, -50}, {48, -55}, {50, -50}, {54, -53}, {52, -45}};
    color(cr, 0xa8885e);
    for (const auto& n : neck) {
        // The fill above left no current point, so the first line_to acts as a move_to. A path
        // left open before this loop would be joined to the neck.
        cairo_line_to(cr, kX + n[0], kY + n[1]);
    }
    cairo_close_path(cr);
    cairo_fill(cr);
}

// Folds running down from the neck, a sheen and the gold cord.
void sackDetail(cairo_t* cr) {
    color(cr, 0x5a3e22, 0.6);
    cairo_set_line_width(cr, 1);
    const double folds[][4] = {{44, -42, 30, -16}, {49, -42, 50, -14}, {53, -42, 66, -18}};
    for (const auto& f : folds) {
        cairo_move_to(cr, kX + f[0], kY + f[1]);
        // The first control point lies 30% of the way across, so a fold drops before it spreads:
        // the first goes from 44 through 39.8 towards 30.
        cairo_curve_to(cr, kX + f[0] + (f[2] - f[0]) * 0.3, kY - 32, kX + f[2], kY - 26, kX + f[2], kY + f[3]);
    }
    cairo_stroke(cr);
    color(cr, 0xf0dcb4, 0.5);
    cairo_set_line_width(cr, 2);
    cairo_move_to(cr, kX + 30, kY - 34);
    cairo_curve_to(cr, kX + 26, kY - 28, kX + 25, kY - 22, kX + 27, kY - 16);
    cairo_stroke(cr);
    color(cr, 0xf2c14e);
    cairo_set_line_width(cr, 1.6);
    cairo_move_to(cr, kX + 39, kY - 44);
    cairo_line_to(cr, kX + 55, kY - 44);
    cairo_stroke(cr);
    // One loose end of the cord hangs from the middle of the band.
    cairo_move_to(cr, kX + 47, kY - 44);
    cairo_curve_to(cr, kX + 44, kY - 40, kX + 42, kY - 38, kX + 40, kY - 36);
    cairo_stroke(cr);
}

// Two presents beside the sack, each with a little snow on its lid.
void load(cairo_t* cr) {
    color(cr, 0x1f7a44);
    cairo_rectangle(cr, kX + 56, kY - 30, 16, 18);
    cairo_fill(cr);
    color(cr, 0xf4f4f4);
    // The ribbon is centred on the box: 56 + 16 / 2 = 64, less half its width of 2.
    cairo_rectangle(cr, kX + 63, kY - 30, 2, 18);
    cairo_fill(cr);
    color(cr, 0x2d4fb0);
    cairo_rectangle(cr, kX + 78, kY - 24, 12, 12);
    cairo_fill(cr);
    color(cr, 0xf2c14e);
    cairo_rectangle(cr, kX + 83, kY - 24, 2, 12);
    cairo_rectangle(cr, kX + 78, kY - 19, 12, 2);
    cairo_fill(cr);
    color(cr, 0xf4f8ff);
    // Each snow cap is wider than its box and overlaps the lid by one row, so no gap shows.
    roundedRect(cr, kX + 74, kY - 27, 18, 4, 2);
    roundedRect(cr, kX + 54, kY - 33, 20, 4, 2);
    cairo_fill(cr);
}

}  // namespace

void paintSled(cairo_t* cr) {
    runners(cr);
    seat(cr);
    sackBody(cr);
    sackDetail(cr);
    load(cr);
}

}  // namespace artgen
