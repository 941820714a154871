/*
 * Builds the snowy landscape from four ridges, painted from the farthest to the nearest. Each
 * ridge is a function giving a row for a column, and its fill reaches down to the bottom of the
 * scene, covering the lower part of what was painted before. Trees and houses therefore come
 * straight after the ridge they stand on and before the next one. They ask the same ridge
 * functions for their footing, so reshaping a hill carries them along.
 */
#include "tools/artgen/Layout.h"
#include "tools/artgen/Paint.h"
#include "tools/artgen/Rng.h"
#include "tools/artgen/Scene.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

namespace artgen {
namespace {

using Ridge = std::function<double(double)>;

// Fills from the ridge line y = ridge(x) down to the bottom of the scene.
void ridgePath(cairo_t* cr, const Ridge& ridge) {
    // The outline starts and ends one row below the scene's last row, so the bottom edge is fully
    // covered.
    cairo_move_to(cr, 0, kSceneBottom + 1);
    for (int x = 0; x <= kWindowW; x += 2) {
        cairo_line_to(cr, x, ridge(x));
    }
    cairo_line_to(cr, kWindowW, kSceneBottom + 1);
    cairo_close_path(cr);
}

void fillRidge(cairo_t* cr, const Ridge& ridge, double top, double bottom, unsigned upper, unsigned lower) {
    // `top` and `bottom` limit the colour change, not the filled area; above and below them the
    // gradient keeps its end colours.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, top, 0, bottom);
    stop(p, 0, upper);
    stop(p, 1, lower);
    ridgePath(cr, ridge);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

double farRidge(double x) { return 392 + 10 * std::sin(x / 71.0 + 0.6) + 6 * std::sin(x / 29.0 + 2.1); }
double forestRidge(double x) { return 424 + 7 * std::sin(x / 53.0 + 1.7) + 4 * std::sin(x / 19.0); }
double midRidge(double x) { return 446 + 9 * std::sin(x / 97.0 + 3.4) + 3 * std::sin(x / 31.0 + 0.4); }
// Near snow: high under the tree on the left, falling away towards the cabin.
double nearRidge(double x) {
    const double u = std::clamp((x - 280) / 260, 0.0, 1.0);
    // The smooth step u * u * (3 - 2 * u) eases the fall in and out: the base row is 447 up to x =
    // 280, 459 at x = 410 and 471 from x = 540 on. The sine then adds ripples of up to 3 rows.
    return 447 + 24 * u * u * (3 - 2 * u) + 3 * std::sin(x / 37.0 + 1.1);
}

// A small fir of the far forest: a dark triangle with a lit snowy side.
void farFir(cairo_t* cr, double x, double base, double height) {
    const double half = height * 0.32;
    color(cr, 0x15204a);
    cairo_move_to(cr, x, base - height);
    cairo_line_to(cr, x + half, base);
    cairo_line_to(cr, x - half, base);
    cairo_close_path(cr);
    cairo_fill(cr);
    color(cr, 0x6e84bd, 0.55);
    cairo_move_to(cr, x, base - height);
    cairo_line_to(cr, x + half, base);
    // The lit part covers the right side from 0.3 of the half width outwards; a fir 10 high is 3.2
    // wide each way and lit from 0.96.
    cairo_line_to(cr, x + half * 0.3, base);
    cairo_close_path(cr);
    cairo_fill(cr);
}

void forest(cairo_t* cr) {
    Rng rng(1224);
    for (double x = 2; x < kWindowW; x += rng.uniform(5, 11)) {
        // The foot is sunk 3 rows below the ridge line, so that no tree floats where the ground
        // slopes under it.
        const double base = forestRidge(x) + 3;
        farFir(cr, x, base, rng.uniform(9, 20));
    }
}

// Far houses with warm windows on the middle hill.
void village(cairo_t* cr) {
    const double houses[][3] = {{398, 12, 9}, {414, 9, 7}, {612, 11, 8}, {628, 14, 10}, {21, 10, 8}};
    // Left edge, width and wall height of each house.
    for (const auto& h : houses) {
        const double x = h[0];
        const double w = h[1];
        // Measured under the middle of the house and lowered by 2, to keep both corners in the
        // snow on a slope.
        const double base = midRidge(x + w / 2) + 2;
        const double wall = h[2];
        color(cr, 0x2a2440);
        cairo_rectangle(cr, x, base - wall, w, wall);
        cairo_fill(cr);
        color(cr, 0xdfe9ff);
        cairo_move_to(cr, x - 2, base - wall + 0.5);
        cairo_line_to(cr, x + w / 2, base - wall - w * 0.45);
        cairo_line_to(cr, x + w + 2, base - wall + 0.5);
        cairo_close_path(cr);
        cairo_fill(cr);
        glow(cr, x + w / 2, base - wall / 2, 9, 0xffc766, 0.35);
        color(cr, 0xffd47a);
        cairo_rectangle(cr, x + w / 2 - 1.5, base - wall + 2.5, 3, 3);
        cairo_fill(cr);
    }
}

void snowSparkles(cairo_t* cr) {
    Rng rng(77);
    for (int i = 0; i < 160; ++i) {
        const double x = rng.uniform(kFrameLeft, kFrameRight);
        // The lower limit depends on x, so x must be drawn first; starting 4 below the ridge keeps
        // sparkles out of the sky.
        const double y = rng.uniform(nearRidge(x) + 4, kSceneBottom);
        color(cr, 0xffffff, rng.uniform(0.35, 0.9));
        // Rounding down to whole pixels keeps a sparkle to one sharp pixel instead of a smear over
        // four.
        cairo_rectangle(cr, std::floor(x), std::floor(y), 1, 1);
        cairo_fill(cr);
    }
}

// Soft blue shadows where the near drifts fold.
void driftShadows(cairo_t* cr) {
    // Centre x, centre y, full width and half height. The first drift spans x = 15 to 165 and y =
    // 522 to 550.
    const double drifts[][4] = {{90, 536, 150, 14}, {330, 566, 190, 12}, {560, 598, 160, 10}, {40, 590, 120, 9}};
    for (const auto& d : drifts) {
        cairo_save(cr);
        cairo_translate(cr, d[0], d[1]);
        cairo_scale(cr, d[2] / 2, d[3]);
        // Defined in the scaled space, where the ellipse is a unit circle. The dark core lies
        // towards the top, and the colour fades to nothing at the rim, so no outline shows.
        cairo_pattern_t* p = cairo_pattern_create_radial(0, -0.6, 0.2, 0, 0, 1);
        stop(p, 0, 0x8da2d2, 0.55);
        stop(p, 1, 0x8da2d2, 0);
        cairo_set_source(cr, p);
        cairo_arc(cr, 0, 0, 1, 0, 2 * std::numbers::pi);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
        cairo_restore(cr);
    }
}

}  // namespace

void paintLand(cairo_t* cr) {
    fillRidge(cr, farRidge, 370, 430, 0x4a5f9e, 0x3a4d86);
    fillRidge(cr, forestRidge, 410, 450, 0x2a3b70, 0x22315f);
    forest(cr);
    fillRidge(cr, midRidge, 436, 480, 0x9fb2dc, 0x7c91c4);
    village(cr);
    fillRidge(cr, nearRidge, 440, kSceneBottom, 0xe6eefb, 0xb7c7e8);
    driftShadows(cr);
    snowSparkles(cr);
}

}  // namespace artgen
