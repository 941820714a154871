/*
 * Paints a snowed-in log cabin at a fixed place in the scene, working from back to front.
 * paintCottage lays the light on the ground first, then chimney, gable, log walls and the front
 * with its windows and door, and finishes with the roof, icicles and a snow bank that hide the
 * rough lower and upper edges of what lies beneath. The roof parts share roofLine, so a change to
 * the slope moves boards, snow and icicles together. Shapes depend on the cabin constants, but the
 * chimney and attic window also use literal coordinates that have to be moved by hand.
 */
#include "tools/artgen/CottageParts.h"
#include "tools/artgen/Paint.h"
#include "tools/artgen/Rng.h"
#include "tools/artgen/Scene.h"

#include <cmath>
#include <numbers>

namespace artgen {
namespace {

constexpr double kTau = 2 * std::numbers::pi;

void logs(cairo_t* cr) {
    cairo_pattern_t* p = cairo_pattern_create_linear(kCabinLeft, 0, kCabinRight, 0);
    stop(p, 0, 0x3a2416);
    stop(p, 0.5, 0x6a4228);
    stop(p, 1, 0x4a2e1c);
    // The wall starts 8 above the eave, at 490, and so overlaps the foot of the gable painted
    // before it; no gap can show between the two.
    cairo_rectangle(cr, kCabinLeft, kCabinEave - 8, kCabinRight - kCabinLeft, kCabinGround - kCabinEave + 8);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    // Logs are 7 high. Starting at 494, the loop draws ten courses, the last at 557, each with a
    // dark seam below, a light edge above and a round log end at either side.
    for (double y = kCabinEave - 4; y < kCabinGround; y += 7) {
        color(cr, 0x22140a, 0.8);
        cairo_rectangle(cr, kCabinLeft, y + 5, kCabinRight - kCabinLeft, 1.2);
        cairo_fill(cr);
        color(cr, 0x9a6a44, 0.45);
        cairo_rectangle(cr, kCabinLeft, y + 0.5, kCabinRight - kCabinLeft, 1);
        cairo_fill(cr);
        for (double x : {kCabinLeft - 2.0, kCabinRight + 2.0}) {
            color(cr, 0x7a5234);
            cairo_arc(cr, x, y + 3, 3.4, 0, kTau);
            cairo_fill(cr);
            color(cr, 0xb58a5c);
            cairo_arc(cr, x, y + 3, 1.8, 0, kTau);
            cairo_fill(cr);
        }
    }
}

void gable(cairo_t* cr) {
    color(cr, 0x4a2e1c);
    cairo_move_to(cr, kCabinLeft, kCabinEave);
    cairo_line_to(cr, kCabinPeakX, kCabinPeakY + 10);
    cairo_line_to(cr, kCabinRight, kCabinEave);
    cairo_close_path(cr);
    cairo_fill(cr);
    // A clip can only be narrowed, so the save and restore around it are what let the attic window
    // and later painters draw outside the triangle.
    cairo_save(cr);
    cairo_move_to(cr, kCabinLeft, kCabinEave);
    cairo_line_to(cr, kCabinPeakX, kCabinPeakY + 10);
    cairo_line_to(cr, kCabinRight, kCabinEave);
    cairo_close_path(cr);
    cairo_clip(cr);
    // Upright board seams run the full height of the gable as plain rectangles; the clip trims
    // them to the slope.
    for (double x = kCabinLeft + 8; x < kCabinRight; x += 8) {
        color(cr, 0x2a1a10, 0.7);
        cairo_rectangle(cr, x, kCabinPeakY, 1, kCabinEave - kCabinPeakY);
        cairo_fill(cr);
    }
    cairo_restore(cr);
    // A round attic window, lit.
    glow(cr, kCabinPeakX, 474, 16, 0xffc266, 0.5);
    color(cr, 0x22140a);
    cairo_arc(cr, kCabinPeakX, 474, 8, 0, kTau);
    cairo_fill(cr);
    // The inner circle sits 2 lower than the outer one, which puts the brightest spot below the
    // middle of the pane.
    cairo_pattern_t* p = cairo_pattern_create_radial(kCabinPeakX, 476, 1, kCabinPeakX, 474, 7);
    stop(p, 0, 0xfff2b8);
    stop(p, 1, 0xf59a3a);
    cairo_set_source(cr, p);
    cairo_arc(cr, kCabinPeakX, 474, 6.5, 0, kTau);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    color(cr, 0x22140a);
    cairo_rectangle(cr, kCabinPeakX - 0.75, 467, 1.5, 14);
    cairo_rectangle(cr, kCabinPeakX - 7, 473.25, 14, 1.5);
    cairo_fill(cr);
}

// The row of the roof line at x, from the peak down to either eave.
double roofLine(double x) {
    const double t = std::abs(x - kCabinPeakX) / (kCabinRight + 24 - kCabinPeakX);
    return kCabinPeakY + t * (kCabinEave + 6 - kCabinPeakY);
}

// The dark boards under the snow, showing as a strip along the eaves.
void roofBoards(cairo_t* cr) {
    color(cr, 0x24160e);
    cairo_move_to(cr, kCabinLeft - 24, roofLine(kCabinLeft - 24) - 2);
    cairo_line_to(cr, kCabinPeakX, kCabinPeakY - 2);
    cairo_line_to(cr, kCabinRight + 24, roofLine(kCabinRight + 24) - 2);
    cairo_line_to(cr, kCabinRight + 24, roofLine(kCabinRight + 24) + 4);
    cairo_line_to(cr, kCabinPeakX, kCabinPeakY + 4);
    cairo_line_to(cr, kCabinLeft - 24, roofLine(kCabinLeft - 24) + 4);
    cairo_close_path(cr);
    cairo_fill(cr);
}

// A thick blanket of snow that overhangs a little and droops.
void roofSnow(cairo_t* cr) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, kCabinPeakY - 12, 0, kCabinEave + 8);
    stop(p, 0, 0xffffff);
    stop(p, 1, 0xcad8f2);
    cairo_move_to(cr, kCabinLeft - 27, roofLine(kCabinLeft - 27) + 2);
    cairo_curve_to(cr, kCabinLeft - 30, kCabinEave - 10, kCabinPeakX - 40, kCabinPeakY - 12, kCabinPeakX,
                   kCabinPeakY - 13);
    cairo_curve_to(cr, kCabinPeakX + 40, kCabinPeakY - 12, kCabinRight + 30, kCabinEave - 10, kCabinRight + 27,
                   roofLine(kCabinRight + 27) + 2);
    // The upper edge ended at the right, so the underside has to run back from right to left or
    // the outline would cross itself. It hangs 1 to 3.5 below the roof line, in scallops about 15
    // pixels wide.
    for (double x = kCabinRight + 27; x >= kCabinLeft - 27; x -= 1) {
        cairo_line_to(cr, x, roofLine(x) + 1 + 2.5 * std::abs(std::sin(x * 0.21)));
    }
    cairo_close_path(cr);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

void icicles(cairo_t* cr) {
    // The constant seed is there to repeat the same icicles on each run. Positions and lengths
    // come from one sequence, so an extra draw anywhere in the loop shifts all that follow.
    Rng rng(9);
    for (double x = kCabinLeft - 20; x < kCabinRight + 20; x += rng.uniform(5, 10)) {
        // Leaves the 68 pixels around the peak bare, above the door. A skipped position still
        // draws its step but no length, so changing this width also alters the icicles to the
        // right of it.
        if (std::abs(x - kCabinPeakX) < 34) {
            continue;
        }
        // 3.5 is the deepest droop of the snow's underside, 1 + 2.5, so an icicle starts at or
        // just below the snow.
        const double base = roofLine(x) + 3.5;
        cairo_pattern_t* ice = cairo_pattern_create_linear(x - 1.6, 0, x + 1.6, 0);
        stop(ice, 0, 0xa8c0ec);
        stop(ice, 0.5, 0xffffff);
        stop(ice, 1, 0x9ab2e0);
        cairo_move_to(cr, x - 1.6, base);
        cairo_line_to(cr, x + 1.6, base);
        cairo_line_to(cr, x, base + rng.uniform(3, 10));
        cairo_close_path(cr);
        cairo_set_source(cr, ice);
        cairo_fill(cr);
        cairo_pattern_destroy(ice);
    }
}

void chimney(cairo_t* cr) {
    color(cr, 0x5a2a22);
    // The foot at row 476 needs no trimming to the slope, because the roof snow is painted over it
    // later.
    cairo_rectangle(cr, 584, 436, 16, 40);
    cairo_fill(cr);
    for (double y = 440; y < 476; y += 6) {
        color(cr, 0x3a1a14, 0.8);
        cairo_rectangle(cr, 584, y, 16, 1);
        cairo_fill(cr);
    }
    color(cr, 0xf4f8ff);
    roundedRect(cr, 581, 431, 22, 7, 3);
    cairo_fill(cr);
    // Smoke drifting up and to the left.
    for (int i = 0; i < 12; ++i) {
        // k runs from 0 to 1 over the twelve puffs: the first has radius 5 and strength 0.42 at
        // the chimney top, the last radius 15 and strength 0.12, 40 rows higher. The sine adds a
        // sideways wobble of up to 5.
        const double k = i / 11.0;
        const double x = 592 - k * 50 + 5 * std::sin(i * 1.3);
        const double y = 426 - k * 40;
        glow(cr, x, y, 5 + k * 10, 0xc8d2e8, 0.42 - k * 0.3);
    }
}

void snowBank(cairo_t* cr) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, kCabinGround - 8, 0, kCabinGround + 10);
    stop(p, 0, 0xf6f9ff);
    stop(p, 1, 0xd2def4);
    cairo_move_to(cr, kCabinLeft - 30, kCabinGround + 12);
    cairo_curve_to(cr, kCabinLeft - 20, kCabinGround - 8, kCabinLeft + 20, kCabinGround - 10, kCabinPeakX - 16,
                   kCabinGround - 2);
    // A level stretch of 32 pixels in front of the door, at row 560; the curves on both sides rise
    // a few rows higher and cover the lowest logs.
    cairo_line_to(cr, kCabinPeakX + 16, kCabinGround - 2);
    cairo_curve_to(cr, kCabinRight - 20, kCabinGround - 10, kCabinRight + 20, kCabinGround - 8, kCabinRight + 34,
                   kCabinGround + 12);
    cairo_close_path(cr);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

}  // namespace

void paintCottage(cairo_t* cr) {
    paintCottageLight(cr);
    chimney(cr);
    gable(cr);
    logs(cr);
    paintCottageFront(cr);
    roofBoards(cr);
    roofSnow(cr);
    icicles(cr);
    snowBank(cr);
}

}  // namespace artgen
