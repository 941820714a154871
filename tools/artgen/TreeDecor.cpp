/*
 * Draws the fir's garlands and baubles. Tinsel and light strings are tables of sagging curves,
 * sampled through Swag::at() to place beads, wire and bulbs. Both leave trimming at the tree's
 * edge to the clip their caller sets. All the baubles share one painter and differ only in place,
 * radius and three tints.
 */
#include "tools/artgen/Layout.h"
#include "tools/artgen/Paint.h"
#include "tools/artgen/TreeParts.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace artgen {
namespace {

constexpr double kTau = 2 * std::numbers::pi;

// A sagging curve across a tier, from (x0, y0) to (x1, y1), as f(s), s in [0, 1].
struct Swag {
    double x0, y0, x1, y1, sag;
    // The sag is zero at both ends and full in the middle. The first tinsel curve at s = 0.5 gives
    // x = 202 and y = 159 + 8 = 167.
    void at(double s, double& x, double& y) const {
        x = x0 + (x1 - x0) * s;
        y = y0 + (y1 - y0) * s + sag * std::sin(s * std::numbers::pi);
    }
};

constexpr Swag kTinsel[] = {
    {168, 150, 236, 168, 8},
    {128, 210, 292, 250, 18},
    {76, 290, 352, 336, 22},
    {48, 366, 384, 390, 20},
};
constexpr Swag kLights[] = {
    {150, 178, 262, 188, 12},
    {96, 238, 318, 276, 22},
    {56, 316, 372, 366, 24},
    {36, 392, 390, 420, 14},
};

void tinsel(cairo_t* cr) {
    for (const Swag& s : kTinsel) {
        // Each curve gets 84 beads whatever its width. They sit about 0.8 apart across the
        // narrowest and 4 across the widest, where beads 3.4 wide no longer overlap.
        for (double u = 0; u <= 1.0001; u += 0.012) {
            double x = 0;
            double y = 0;
            s.at(u, x, y);
            color(cr, 0x8a5a12);
            cairo_arc(cr, x + 0.5, y + 0.8, 2.1, 0, kTau);
            cairo_fill(cr);
            color(cr, 0xf2c14e);
            cairo_arc(cr, x, y, 1.7, 0, kTau);
            cairo_fill(cr);
            color(cr, 0xfff3c0);
            cairo_arc(cr, x - 0.5, y - 0.6, 0.6, 0, kTau);
            cairo_fill(cr);
        }
    }
}

void lights(cairo_t* cr) {
    const unsigned bulbs[] = {0xffd45a, 0xff5a4a, 0x6ab8ff, 0x8cff8a, 0xffa23a};
    // This runs on from string to string, so the colours don't restart: the first string uses
    // four, and the second begins with the fifth.
    int n = 0;
    for (const Swag& s : kLights) {
        color(cr, 0x0a1a10, 0.8);
        cairo_set_line_width(cr, 0.8);
        // The margin above 1 lets in the last step even if the repeated additions round slightly
        // past it; without that the wire could stop short.
        for (double u = 0; u <= 1.0001; u += 0.02) {
            double x = 0;
            double y = 0;
            s.at(u, x, y);
            u == 0 ? cairo_move_to(cr, x, y) : cairo_line_to(cr, x, y);
        }
        cairo_stroke(cr);
        // Bulbs sit about 22 apart and the ends stay bare. The first string is 112 wide, so count
        // is 5 and four bulbs hang at its fifths.
        const int count = static_cast<int>((s.x1 - s.x0) / 22);
        for (int i = 1; i < count; ++i) {
            double x = 0;
            double y = 0;
            s.at(static_cast<double>(i) / count, x, y);
            const unsigned c = bulbs[n++ % 5];
            glow(cr, x, y + 2, 11, c, 0.7);
            color(cr, c);
            cairo_arc(cr, x, y + 2, 2.2, 0, kTau);
            cairo_fill(cr);
            color(cr, 0xffffff, 0.9);
            cairo_arc(cr, x - 0.5, y + 1.4, 0.6, 0, kTau);
            cairo_fill(cr);
        }
    }
}

// A glossy bauble with its cap, hung from the branch above.
void bauble(cairo_t* cr, double x, double y, double r, unsigned light, unsigned mid, unsigned dark) {
    // A dark disc, offset down and to the right, shows as a thin shadow round the ball's lower
    // edge.
    color(cr, 0x000000, 0.35);
    cairo_arc(cr, x + 1.2, y + 1.5, r, 0, kTau);
    cairo_fill(cr);
    // The highlight's circle reaches about 0.63 r from the centre, so it stays inside the ball.
    cairo_pattern_t* p = cairo_pattern_create_radial(x - r * 0.35, y - r * 0.4, r * 0.1, x, y, r);
    stop(p, 0, light);
    stop(p, 0.45, mid);
    stop(p, 1, dark);
    cairo_set_source(cr, p);
    cairo_arc(cr, x, y, r, 0, kTau);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    color(cr, 0xffffff, 0.75);
    cairo_arc(cr, x - r * 0.38, y - r * 0.42, r * 0.2, 0, kTau);
    cairo_fill(cr);
    // The minimum applies below a radius of about 4.4: at r = 4 the cap is 2 wide instead of 1.8,
    // and at r = 6 it is 2.7.
    const double cap = std::max(2.0, r * 0.45);
    cairo_pattern_t* c = cairo_pattern_create_linear(x - cap, 0, x + cap, 0);
    stop(c, 0, 0x8a7a52);
    stop(c, 0.5, 0xf5e7b0);
    stop(c, 1, 0x7a6a42);
    cairo_set_source(cr, c);
    // The cap's lower 0.15 overlaps the top of the ball, so the two join.
    cairo_rectangle(cr, x - cap / 2, y - r - cap * 0.5, cap, cap * 0.65);
    cairo_fill(cr);
    cairo_pattern_destroy(c);
}

// The three ornaments that the window makes twinkle; each fills its place.
void twinklingBaubles(cairo_t* cr) {
    const unsigned tints[3][3] = {
        {0xffb0a0, 0xd0202a, 0x5a0810}, {0xfff2b0, 0xe0a628, 0x6a4406}, {0xc8dcff, 0x3460d8, 0x0e1a5a}};
    for (int i = 0; i < 3; ++i) {
        const Rect& k = kOrnaments[i];
        // The insets leave room for the shadow. The ball ends 2 above the rectangle's bottom, and
        // its shadow, 1.5 lower, still ends 0.5 inside; on the right 0.8 is left.
        const double r = k.w / 2.0 - 1.5;
        bauble(cr, k.x + k.w / 2.0 - 0.5, k.y + k.h - r - 2, r, tints[i][0], tints[i][1], tints[i][2]);
    }
}

void otherBaubles(cairo_t* cr) {
    const double spots[][4] = {{238, 134, 4.5, 1}, {196, 222, 5.5, 2}, {262, 214, 5, 0},   {108, 300, 6, 2},
                               {232, 300, 6, 1},   {298, 318, 5, 0},   {160, 372, 6.5, 0}, {262, 394, 6, 2},
                               {96, 396, 5.5, 1},  {190, 170, 4, 0},   {330, 262, 5, 2},   {56, 350, 5, 1}};
    const unsigned tints[3][3] = {
        {0xffb0a0, 0xd0202a, 0x5a0810}, {0xfff2b0, 0xe0a628, 0x6a4406}, {0xf4f8ff, 0xa8b8d8, 0x3a4a6a}};
    // Each entry holds x, y, radius and a row of tints; the last must be 0, 1 or 2, as it is used
    // as an index unchecked.
    for (const auto& s : spots) {
        const auto* t = tints[static_cast<int>(s[3])];
        bauble(cr, s[0], s[1], s[2], t[0], t[1], t[2]);
    }
}

}  // namespace

void paintGarlands(cairo_t* cr) {
    tinsel(cr);
    lights(cr);
}

void paintBaubles(cairo_t* cr) {
    otherBaubles(cr);
    // These come last so that no other bauble covers them.
    twinklingBaubles(cr);
}

}  // namespace artgen
