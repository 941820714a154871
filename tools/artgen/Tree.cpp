/*
 * Paints the decorated fir from the ground up. The shadow and trunk go first, then four
 * overlapping tiers from the lowest to the highest, then the decorations. The function hem() gives
 * the scalloped lower edge that both the outline and the snow follow, so the two stay aligned. One
 * random generator runs through all the tiers, so a change to the needle draws in one alters the
 * tiers painted after it.
 */
#include "tools/artgen/Paint.h"
#include "tools/artgen/Rng.h"
#include "tools/artgen/Scene.h"
#include "tools/artgen/TreeParts.h"

#include <cmath>
#include <numbers>

namespace artgen {
namespace {

constexpr double kCx = kTreeX;
constexpr double kTau = 2 * std::numbers::pi;

// Each tier must reach below the apex of the tier under it, or sky would show between them: the
// second ends at 342 and the first starts at 262.
struct Tier {
    double top, bottom, left, right;  // apex row, row of the tips, x of the tips
    // The number of lobes along the lower edge; the snow thickens in step with them.
    int scallops;
};

// Bottom to top: upper tiers are drawn over lower ones.
constexpr Tier kTiers[] = {
    {262, 412, 26, 384, 10},
    {200, 342, 40, 366, 9},
    {144, 266, 54, 336, 7},
    {94, 196, 116, 290, 5},
};

// The row of a tier's lower edge at x: round branch tips hanging in lobes.
double hem(const Tier& t, double x) {
    // For the second tier, x = 203 gives u = 0.5, the middle of a lobe, and 342 + 5 + 6 - 3 = 350.
    // At either tip the sines vanish and the row is 339.
    const double u = (x - t.left) / (t.right - t.left);
    const double belly = 5 * std::sin(u * std::numbers::pi);
    // The absolute value keeps the root's argument from going negative, and the root makes the
    // lobes round with sharp notches between them.
    const double lobe = 6 * std::sqrt(std::abs(std::sin(u * t.scallops * std::numbers::pi)));
    return t.bottom + belly + lobe - 3;
}

// Sides that bow inwards and flare out at the tips, like a skirt of boughs.
void tierPath(cairo_t* cr, const Tier& t) {
    const double h = t.bottom - t.top;
    cairo_move_to(cr, kCx, t.top);
    cairo_curve_to(cr, kCx + (t.right - kCx) * 0.18, t.top + h * 0.55, t.right - (t.right - kCx) * 0.3,
                   t.bottom - h * 0.08, t.right, hem(t, t.right));
    // The tips are at whole columns, so steps of 1 end exactly on t.left, where the left side's
    // curve takes over.
    for (double x = t.right; x >= t.left; x -= 1) {
        cairo_line_to(cr, x, hem(t, x));
    }
    cairo_curve_to(cr, t.left + (kCx - t.left) * 0.3, t.bottom - h * 0.08, kCx - (kCx - t.left) * 0.18,
                   t.top + h * 0.55, kCx, t.top);
    cairo_close_path(cr);
}

void needles(cairo_t* cr, const Tier& t, Rng& rng) {
    cairo_set_line_width(cr, 1.1);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < 900; ++i) {
        const double x = rng.uniform(t.left, t.right);
        // Points are spread over the tier's bounding box and beyond its deepest hem, so this
        // relies on the clip set by tier().
        const double y = rng.uniform(t.top, t.bottom + 14);
        const double side = x < kCx ? -1 : 1;
        const double len = rng.uniform(4, 9);
        // The chance of a light needle rises from 25% at the left tip to 70% at the right, the
        // moon's side.
        const bool lit = rng.uniform(0, 1) < 0.25 + 0.45 * (x - t.left) / (t.right - t.left);
        color(cr, lit ? 0x4f9a5c : 0x0a2a1c, rng.uniform(0.35, 0.7));
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + side * len * 0.8, y + len * 0.6);
        cairo_stroke(cr);
    }
}

// Snow lying along the tips of a tier.
void frosting(cairo_t* cr, const Tier& t) {
    color(cr, 0xf4f8ff, 0.92);
    cairo_move_to(cr, t.right, hem(t, t.right) - 1);
    for (double x = t.right; x >= t.left; x -= 1) {
        cairo_line_to(cr, x, hem(t, x) + 0.5);
    }
    for (double x = t.left; x <= t.right; x += 1) {
        const double u = (x - t.left) / (t.right - t.left);
        const double lump = 0.6 + 0.4 * std::sin(x * 0.37 + t.top) * std::sin(x * 0.11);
        // The lump lies between 0.2 and 1, so the depth stays between 0.5 and 7 and the upper edge
        // never crosses the lower one.
        const double depth =
            1.5 + 4.5 * lump * std::abs(std::sin(u * t.scallops * std::numbers::pi)) + std::sin(x * 0.9);
        cairo_line_to(cr, x, hem(t, x) - depth);
    }
    cairo_close_path(cr);
    cairo_fill(cr);
}

void tier(cairo_t* cr, const Tier& t, Rng& rng) {
    // The shadow this tier casts on the one below.
    for (int i = 3; i >= 1; --i) {
        // The three copies overlap, so the shadow is darkest close to the tier and fades over 7.5
        // rows.
        cairo_save(cr);
        cairo_translate(cr, i, 2.5 * i);
        tierPath(cr, t);
        color(cr, 0x02120c, 0.22);
        cairo_fill(cr);
        cairo_restore(cr);
    }

    cairo_pattern_t* p = cairo_pattern_create_linear(t.left, 0, t.right, 0);
    stop(p, 0, 0x0c3420);
    stop(p, 0.55, 0x17502f);
    stop(p, 1, 0x2c7442);
    tierPath(cr, t);
    cairo_set_source(cr, p);
    cairo_save(cr);
    // The path is kept so that it can also become the clip for the needles and snow; the restore
    // below lifts that clip.
    cairo_fill_preserve(cr);
    cairo_clip(cr);
    needles(cr, t, rng);
    frosting(cr, t);
    cairo_restore(cr);
    cairo_pattern_destroy(p);
}

// The tree's blue shadow on the snow, cast away from the moon.
void shadowOnSnow(cairo_t* cr) {
    cairo_save(cr);
    cairo_translate(cr, kCx - 30, 462);
    cairo_scale(cr, 150, 14);
    cairo_pattern_t* p = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    stop(p, 0, 0x6f84bc, 0.7);
    stop(p, 1, 0x6f84bc, 0);
    // Cairo fixes a pattern to the transform in force when it is set, so the round gradient is
    // stretched along with the circle.
    cairo_set_source(cr, p);
    cairo_arc(cr, 0, 0, 1, 0, kTau);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
}

void trunk(cairo_t* cr) {
    cairo_pattern_t* p = cairo_pattern_create_linear(kCx - 16, 0, kCx + 16, 0);
    stop(p, 0, 0x2a160c);
    stop(p, 0.6, 0x5a3520);
    stop(p, 1, 0x3b2214);
    // The top rows lie behind the lowest tier, whose hem hangs to about row 414 here.
    cairo_rectangle(cr, kCx - 15, 410, 30, 50);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

void topStar(cairo_t* cr) {
    glow(cr, kCx, 86, 46, 0xffe08a, 0.45);
    starPath(cr, kCx, 86, 15, 6.5);
    cairo_pattern_t* p = cairo_pattern_create_radial(kCx - 3, 82, 1, kCx, 86, 15);
    stop(p, 0, 0xfffbe0);
    stop(p, 0.5, 0xffd34a);
    stop(p, 1, 0xc07a10);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    color(cr, 0x7a4a08, 0.8);
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
}

}  // namespace

void treeSilhouette(cairo_t* cr) {
    for (const Tier& t : kTiers) {
        // All the outlines run the same way round, so under cairo's default winding rule their
        // overlaps count as inside.
        tierPath(cr, t);
    }
}

void paintTree(cairo_t* cr) {
    glow(cr, kCx, 300, 240, 0xffb45a, 0.10);
    shadowOnSnow(cr);
    trunk(cr);
    Rng rng(2512);
    for (const Tier& t : kTiers) {
        tier(cr, t, rng);
    }
    cairo_save(cr);
    treeSilhouette(cr);
    cairo_clip(cr);
    paintGarlands(cr);
    // The clip ends here, so that baubles, star and presents may reach past the branches.
    cairo_restore(cr);
    paintBaubles(cr);
    topStar(cr);
    paintPresents(cr);
}

}  // namespace artgen
