/*
 * Draws the fixed window dressing onto a context that the caller supplies: border, title bar,
 * ornaments, close mark and the black scroller strip. paintChrome runs the painters in sequence,
 * and later ones cover earlier ones, so the ornaments must follow the title bar whose fill would
 * hide them. The bevelled edges are built from one-pixel lines taken from small colour tables,
 * listed in the order in which they are laid down.
 */
#include "tools/artgen/Layout.h"
#include "tools/artgen/Paint.h"
#include "tools/artgen/Scene.h"

#include <cmath>
#include <numbers>

namespace artgen {
namespace {

constexpr double kTau = 2 * std::numbers::pi;

// Both ends are inclusive, hence the + 1: x0 = 1 and x1 = 3 cover three pixels. Whole-number
// rectangles fill exact pixels, with no smoothing at the edges.
void hline(cairo_t* cr, int x0, int x1, int y, unsigned hex) {
    color(cr, hex);
    cairo_rectangle(cr, x0, y, x1 - x0 + 1, 1);
    cairo_fill(cr);
}

void vline(cairo_t* cr, int x, int y0, int y1, unsigned hex) {
    color(cr, hex);
    cairo_rectangle(cr, x, y0, 1, y1 - y0 + 1);
    cairo_fill(cr);
}

// The frosted silver frame around the window, below the see-through band.
void frame(cairo_t* cr) {
    const int right = kWindowW - 1;
    const int bottom = kWindowH - 1;
    const unsigned left[] = {0x1a2142, 0xe6eefb, 0xaebfdf, 0x56688f};
    for (int i = 0; i < 4; ++i) {
        vline(cr, i, kBandH, bottom, left[i]);
    }
    // Listed from the outer edge inwards, the reverse of the screen order: entry 0 lands on the
    // last column and entry 4 four columns further in.
    const unsigned rightSide[] = {0x1a2142, 0x5a6c93, 0x8497bf, 0xaebfdf, 0xc9d6ee};
    for (int i = 0; i < 5; ++i) {
        vline(cr, right - i, kBandH, bottom, rightSide[i]);
    }
    hline(cr, 0, right, kBandH, 0x1a2142);
    hline(cr, 1, right - 1, kBandH + 1, 0xe6eefb);
    // Bottom rows 648..654 under the scroller.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 648, 0, bottom);
    stop(p, 0, 0x56688f);
    stop(p, 0.2, 0xc9d6ee);
    stop(p, 0.7, 0x8ea1c8);
    stop(p, 1, 0x5a6c93);
    cairo_set_source(cr, p);
    // Six rows, 648 to 653, starting at column 1 and stopping short of the last column, so the
    // dark outline at both sides survives. The last row gets its own dark line below.
    cairo_rectangle(cr, 1, 648, right - 1, 6);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    hline(cr, 0, right, bottom, 0x1a2142);
}

void titleBar(cairo_t* cr) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, kTitleTop, 0, kTitleBottom + 1);
    stop(p, 0, 0xf7faff);
    stop(p, 0.55, 0xe4ecf8);
    stop(p, 1, 0xc9d7ec);
    cairo_set_source(cr, p);
    cairo_rectangle(cr, kFrameLeft, kTitleTop, kFrameRight - kFrameLeft, kTitleBottom - kTitleTop + 1);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    // The rail that parts the title bar from the scene.
    const unsigned rail[] = {0x8ea1c8, 0xe6eefb, 0xaebfdf, 0x1a2142};
    for (int i = 0; i < 4; ++i) {
        // kFrameRight is exclusive, as in the fill above, while hline takes an inclusive end,
        // hence the - 1.
        hline(cr, kFrameLeft, kFrameRight - 1, kTitleBottom + 1 + i, rail[i]);
    }
}

// A six-armed snowflake with side twigs.
void snowflake(cairo_t* cr, double x, double y, double r, unsigned hex, double alpha, double width) {
    color(cr, hex, alpha);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < 6; ++i) {
        // Arms stand 60 degrees apart, and the quarter turn makes one pair vertical.
        const double a = i * kTau / 6 + kTau / 4;
        const double dx = std::cos(a);
        const double dy = std::sin(a);
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + dx * r, y + dy * r);
        for (double side : {-1.0, 1.0}) {
            // Twigs leave the arm at 0.75 radians to either side, 55% of the way out and 35% of
            // the radius long. For r = 7 they start 3.85 from the centre and measure 2.45.
            const double b = a + side * 0.75;
            cairo_move_to(cr, x + dx * r * 0.55, y + dy * r * 0.55);
            cairo_line_to(cr, x + dx * r * 0.55 + std::cos(b) * r * 0.35, y + dy * r * 0.55 + std::sin(b) * r * 0.35);
        }
    }
    // One stroke for the whole flake: stroking arm by arm would darken the overlaps at the centre
    // when alpha is below 1.
    cairo_stroke(cr);
}

void titleOrnaments(cairo_t* cr) {
    snowflake(cr, 16, 54, 7, 0x4b517a, 0.9, 1.4);
    const double frost[][3] = {{560, 50, 4}, {584, 57, 5.5}, {606, 49, 4}, {538, 58, 3}, {620, 58, 3}};
    for (const auto& f : frost) {
        snowflake(cr, f[0], f[1], f[2], 0x8ea1c8, 0.8, 1);
    }
}

void closeMark(cairo_t* cr) {
    const Rect& c = kCloseSpot;
    cairo_pattern_t* p = cairo_pattern_create_linear(0, c.y, 0, c.y + c.h);
    stop(p, 0, 0xe2525a);
    stop(p, 0.5, 0xb81e2a);
    stop(p, 1, 0x7e0e18);
    roundedRect(cr, c.x + 0.5, c.y + 0.5, c.w - 1, c.h - 1, 3);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    color(cr, 0x4a0610);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    color(cr, 0xffffff, 0.95);
    cairo_set_line_width(cr, 2);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Dividing by 2.0 keeps the half pixel when the spot has an odd size, so the cross stays
    // centred.
    const double cx = c.x + c.w / 2.0;
    const double cy = c.y + c.h / 2.0;
    cairo_move_to(cr, cx - 4, cy - 4);
    cairo_line_to(cr, cx + 4, cy + 4);
    cairo_move_to(cr, cx + 4, cy - 4);
    cairo_line_to(cr, cx - 4, cy + 4);
    cairo_stroke(cr);
}

void scrollerBand(cairo_t* cr) {
    const Rect& s = kScroller;
    const unsigned rim[] = {0x1a2142, 0xaebfdf, 0xe6eefb, 0x56688f};
    for (int i = 0; i < 4; ++i) {
        // The rim takes the four rows directly above the strip, from s.y - 4 to s.y - 1, and
        // leaves the strip itself untouched.
        hline(cr, kFrameLeft, kFrameRight - 1, s.y - 4 + i, rim[i]);
    }
    color(cr, 0x000000);
    cairo_rectangle(cr, s.x, s.y, s.w, s.h);
    cairo_fill(cr);
}

}  // namespace

void paintChrome(cairo_t* cr) {
    frame(cr);
    titleBar(cr);
    titleOrnaments(cr);
    closeMark(cr);
    scrollerBand(cr);
}

}  // namespace artgen
