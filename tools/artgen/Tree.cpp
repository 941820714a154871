#include "Layout.h"
#include "Paint.h"
#include "Rng.h"
#include "Scene.h"

#include <cmath>
#include <numbers>

namespace artgen {
namespace {

constexpr double kCx = 205;
constexpr double kTau = 2 * std::numbers::pi;

struct Tier {
    double top, bottom, left, right;  // apex row, row of the tips, x of the tips
    int scallops;
};

// Bottom to top: upper tiers are drawn over lower ones.
constexpr Tier kTiers[] = {
    {250, 418, 22, 392, 9},
    {196, 356, 34, 372, 8},
    {142, 276, 52, 340, 7},
    {92, 200, 116, 290, 5},
};

// The row of a tier's lower edge at x, with its hanging scallops.
double hem(const Tier& t, double x) {
    const double u = (x - t.left) / (t.right - t.left);
    const double belly = 10 * std::sin(u * std::numbers::pi);
    const double scallop = 5 * std::abs(std::sin(u * t.scallops * std::numbers::pi));
    return t.bottom + belly + scallop;
}

void tierPath(cairo_t* cr, const Tier& t) {
    const double h = t.bottom - t.top;
    cairo_move_to(cr, kCx, t.top);
    cairo_curve_to(cr, kCx + 6, t.top + h * 0.35, t.right - 30, t.bottom - h * 0.2, t.right, t.bottom - 4);
    for (double x = t.right; x >= t.left; x -= 1)
        cairo_line_to(cr, x, hem(t, x));
    cairo_curve_to(cr, t.left + 30, t.bottom - h * 0.2, kCx - 6, t.top + h * 0.35, kCx, t.top);
    cairo_close_path(cr);
}

void needles(cairo_t* cr, const Tier& t, Rng& rng) {
    cairo_set_line_width(cr, 1.1);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < 900; ++i) {
        const double x = rng.uniform(t.left, t.right);
        const double y = rng.uniform(t.top, t.bottom + 14);
        const double side = x < kCx ? -1 : 1;
        const double len = rng.uniform(4, 9);
        const bool lit = rng.uniform(0, 1) < 0.25 + 0.45 * (x - t.left) / (t.right - t.left);
        colour(cr, lit ? 0x4f9a5c : 0x0a2a1c, rng.uniform(0.35, 0.7));
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + side * len * 0.8, y + len * 0.6);
        cairo_stroke(cr);
    }
}

// Snow lying along the tips of a tier.
void frosting(cairo_t* cr, const Tier& t) {
    colour(cr, 0xf4f8ff, 0.92);
    cairo_move_to(cr, t.right, hem(t, t.right) - 1);
    for (double x = t.right; x >= t.left; x -= 1)
        cairo_line_to(cr, x, hem(t, x) + 0.5);
    for (double x = t.left; x <= t.right; x += 1) {
        const double u = (x - t.left) / (t.right - t.left);
        const double depth = 2.5 + 2.5 * std::abs(std::sin(u * t.scallops * std::numbers::pi)) + 1.5 * std::sin(x * 0.7);
        cairo_line_to(cr, x, hem(t, x) - depth);
    }
    cairo_close_path(cr);
    cairo_fill(cr);
}

void tier(cairo_t* cr, const Tier& t, Rng& rng) {
    // The shadow this tier casts on the one below.
    cairo_save(cr);
    cairo_translate(cr, 3, 7);
    tierPath(cr, t);
    colour(cr, 0x02120c, 0.55);
    cairo_fill(cr);
    cairo_restore(cr);

    cairo_pattern_t* p = cairo_pattern_create_linear(t.left, 0, t.right, 0);
    stop(p, 0, 0x0c3420);
    stop(p, 0.55, 0x17502f);
    stop(p, 1, 0x2c7442);
    tierPath(cr, t);
    cairo_set_source(cr, p);
    cairo_save(cr);
    cairo_fill_preserve(cr);
    cairo_clip(cr);
    needles(cr, t, rng);
    frosting(cr, t);
    cairo_restore(cr);
    cairo_pattern_destroy(p);
}

void trunk(cairo_t* cr) {
    cairo_pattern_t* p = cairo_pattern_create_linear(kCx - 16, 0, kCx + 16, 0);
    stop(p, 0, 0x2a160c);
    stop(p, 0.6, 0x5a3520);
    stop(p, 1, 0x3b2214);
    cairo_rectangle(cr, kCx - 15, 410, 30, 50);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// A sagging curve across a tier, from (x0, y0) to (x1, y1), as f(s), s in [0, 1].
struct Swag {
    double x0, y0, x1, y1, sag;
    void at(double s, double& x, double& y) const {
        x = x0 + (x1 - x0) * s;
        y = y0 + (y1 - y0) * s + sag * std::sin(s * std::numbers::pi);
    }
};

constexpr Swag kTinsel[] = {
    {168, 150, 236, 168, 8}, {128, 210, 292, 250, 18}, {76, 290, 352, 336, 22}, {48, 366, 384, 390, 20},
};
constexpr Swag kLights[] = {
    {150, 178, 262, 188, 12}, {96, 238, 318, 276, 22}, {56, 316, 372, 366, 24}, {36, 392, 390, 420, 14},
};

void tinsel(cairo_t* cr) {
    for (const Swag& s : kTinsel) {
        for (double u = 0; u <= 1.0001; u += 0.012) {
            double x = 0;
            double y = 0;
            s.at(u, x, y);
            colour(cr, 0x8a5a12);
            cairo_arc(cr, x + 0.5, y + 0.8, 2.1, 0, kTau);
            cairo_fill(cr);
            colour(cr, 0xf2c14e);
            cairo_arc(cr, x, y, 1.7, 0, kTau);
            cairo_fill(cr);
            colour(cr, 0xfff3c0);
            cairo_arc(cr, x - 0.5, y - 0.6, 0.6, 0, kTau);
            cairo_fill(cr);
        }
    }
}

void lights(cairo_t* cr) {
    const unsigned bulbs[] = {0xffd45a, 0xff5a4a, 0x6ab8ff, 0x8cff8a, 0xffa23a};
    int n = 0;
    for (const Swag& s : kLights) {
        colour(cr, 0x0a1a10, 0.8);
        cairo_set_line_width(cr, 0.8);
        for (double u = 0; u <= 1.0001; u += 0.02) {
            double x = 0;
            double y = 0;
            s.at(u, x, y);
            u == 0 ? cairo_move_to(cr, x, y) : cairo_line_to(cr, x, y);
        }
        cairo_stroke(cr);
        const int count = static_cast<int>((s.x1 - s.x0) / 22);
        for (int i = 1; i < count; ++i) {
            double x = 0;
            double y = 0;
            s.at(static_cast<double>(i) / count, x, y);
            const unsigned c = bulbs[n++ % 5];
            glow(cr, x, y + 2, 7, c, 0.55);
            colour(cr, c);
            cairo_arc(cr, x, y + 2, 1.8, 0, kTau);
            cairo_fill(cr);
            colour(cr, 0xffffff, 0.9);
            cairo_arc(cr, x - 0.5, y + 1.4, 0.6, 0, kTau);
            cairo_fill(cr);
        }
    }
}

// A glossy bauble with its cap, hung from the branch above.
void bauble(cairo_t* cr, double x, double y, double r, unsigned light, unsigned mid, unsigned dark) {
    colour(cr, 0x000000, 0.35);
    cairo_arc(cr, x + 1.2, y + 1.5, r, 0, kTau);
    cairo_fill(cr);
    cairo_pattern_t* p = cairo_pattern_create_radial(x - r * 0.35, y - r * 0.4, r * 0.1, x, y, r);
    stop(p, 0, light);
    stop(p, 0.45, mid);
    stop(p, 1, dark);
    cairo_set_source(cr, p);
    cairo_arc(cr, x, y, r, 0, kTau);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    colour(cr, 0xffffff, 0.75);
    cairo_arc(cr, x - r * 0.38, y - r * 0.42, r * 0.2, 0, kTau);
    cairo_fill(cr);
    const double cap = std::max(2.0, r * 0.45);
    cairo_pattern_t* c = cairo_pattern_create_linear(x - cap, 0, x + cap, 0);
    stop(c, 0, 0x8a7a52);
    stop(c, 0.5, 0xf5e7b0);
    stop(c, 1, 0x7a6a42);
    cairo_set_source(cr, c);
    cairo_rectangle(cr, x - cap / 2, y - r - cap * 0.5, cap, cap * 0.65);
    cairo_fill(cr);
    cairo_pattern_destroy(c);
}

// The three ornaments that the window makes twinkle; each fills its place.
void twinklingBaubles(cairo_t* cr) {
    const unsigned tints[3][3] = {{0xffb0a0, 0xd0202a, 0x5a0810}, {0xfff2b0, 0xe0a628, 0x6a4406},
                                  {0xc8dcff, 0x3460d8, 0x0e1a5a}};
    for (int i = 0; i < 3; ++i) {
        const Rect& k = kOrnaments[i];
        const double r = k.w / 2.0 - 1.5;
        bauble(cr, k.x + k.w / 2.0 - 0.5, k.y + k.h - r - 2, r, tints[i][0], tints[i][1], tints[i][2]);
    }
}

void otherBaubles(cairo_t* cr) {
    const double spots[][4] = {{238, 134, 4.5, 1}, {196, 222, 5.5, 2}, {262, 214, 5, 0}, {108, 300, 6, 2},
                               {232, 300, 6, 1},   {298, 318, 5, 0},   {160, 372, 6.5, 0}, {262, 394, 6, 2},
                               {96, 396, 5.5, 1},  {190, 170, 4, 0},   {330, 262, 5, 2},  {56, 350, 5, 1}};
    const unsigned tints[3][3] = {{0xffb0a0, 0xd0202a, 0x5a0810}, {0xfff2b0, 0xe0a628, 0x6a4406},
                                  {0xf4f8ff, 0xa8b8d8, 0x3a4a6a}};
    for (const auto& s : spots) {
        const auto* t = tints[static_cast<int>(s[3])];
        bauble(cr, s[0], s[1], s[2], t[0], t[1], t[2]);
    }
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
    colour(cr, 0x7a4a08, 0.8);
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
}

void present(cairo_t* cr, double x, double y, double w, double h, unsigned box, unsigned ribbon) {
    colour(cr, 0x000000, 0.25);
    cairo_rectangle(cr, x + 3, y + h - 2, w, 4);
    cairo_fill(cr);
    cairo_pattern_t* p = cairo_pattern_create_linear(x, 0, x + w, 0);
    stop(p, 0, box);
    stop(p, 1, box, 0.75);
    colour(cr, 0x000000);
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
    cairo_set_source(cr, p);
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    colour(cr, ribbon);
    cairo_rectangle(cr, x + w / 2 - 2, y, 4, h);
    cairo_rectangle(cr, x, y + h / 2 - 2, w, 4);
    cairo_fill(cr);
    for (double side : {-1.0, 1.0}) {
        cairo_move_to(cr, x + w / 2, y);
        cairo_curve_to(cr, x + w / 2 + side * 10, y - 10, x + w / 2 + side * 12, y + 2, x + w / 2, y);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }
}

void presents(cairo_t* cr) {
    present(cr, 132, 436, 34, 26, 0xc0262e, 0xf2c14e);
    present(cr, 246, 442, 28, 22, 0x1f7a44, 0xf4f4f4);
    present(cr, 170, 452, 40, 20, 0x2d4fb0, 0xe04040);
    present(cr, 284, 452, 22, 17, 0xe0a628, 0xc0262e);
}

}  // namespace

void paintTree(cairo_t* cr) {
    glow(cr, kCx, 300, 240, 0xffb45a, 0.10);
    trunk(cr);
    Rng rng(2512);
    for (const Tier& t : kTiers)
        tier(cr, t, rng);
    tinsel(cr);
    lights(cr);
    otherBaubles(cr);
    twinklingBaubles(cr);
    topStar(cr);
    presents(cr);
}

}  // namespace artgen
