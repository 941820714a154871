/*
 * Paints the night sky from back to front: a gradient over the whole surface, an aurora, scattered
 * stars and last the moon. The gradient has to come first, because it would cover anything drawn
 * before it. The stars keep a clear ring round the moon, so the moon's position constants affect
 * both layers.
 */
#include "tools/artgen/Layout.h"
#include "tools/artgen/Paint.h"
#include "tools/artgen/Rng.h"
#include "tools/artgen/Scene.h"

#include <cmath>
#include <numbers>

namespace artgen {
namespace {

constexpr double kMoonX = 338;
constexpr double kMoonY = 124;
constexpr double kMoonR = 19;

void gradientSky(cairo_t* cr) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, kSceneTop, 0, 470);
    stop(p, 0.0, 0x050920);
    stop(p, 0.45, 0x0f1a46);
    stop(p, 0.8, 0x22356d);
    stop(p, 1.0, 0x3a4f8c);
    cairo_set_source(cr, p);
    // Below row 470 the last colour carries on, since cairo gradients pad by default.
    cairo_paint(cr);
    cairo_pattern_destroy(p);
}

// A faint aurora: a soft curtain of green and teal hanging from a curve
// across the upper sky, brightest on the left.
void aurora(cairo_t* cr) {
    constexpr double kReach = 340;
    for (double x = kFrameLeft; x < kFrameLeft + kReach; x += 1) {
        const double u = (x - kFrameLeft) / kReach;
        const double base = 190 - 80 * u + 10 * std::sin(u * 9 + 1);
        const double height = 50 + 18 * std::sin(u * 14) + 10 * std::sin(u * 37 + 2);
        const double ripple = 0.6 + 0.25 * std::sin(u * 23) + 0.15 * std::sin(u * 61 + 1);
        // Before the ripple, strength starts near 0.09 (0.3 * sin(0.9 pi)), peaks at about u =
        // 0.52 and falls to 0 at u = 1, so the curtain's right end shows no edge.
        const double strength = 0.3 * std::sin(std::pow(1 - u, 0.8) * std::numbers::pi * 0.9) * ripple;
        cairo_pattern_t* p = cairo_pattern_create_linear(0, base - height, 0, base + 4);
        stop(p, 0, 0x7a5cff, 0);
        stop(p, 0.55, 0x36c8a0, strength * 0.6);
        stop(p, 0.9, 0x7affc8, strength);
        stop(p, 1, 0x7affc8, 0);
        cairo_set_source(cr, p);
        // The strip covers just the gradient's span, and both ends of that are transparent.
        cairo_rectangle(cr, x, base - height, 1, height + 4);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    }
}

void moon(cairo_t* cr) {
    glow(cr, kMoonX, kMoonY, 95, 0x9fb4ff, 0.22);
    glow(cr, kMoonX, kMoonY, 38, 0xfff4d6, 0.35);
    // The inner circle sits 6 up and to the left, which moves the highlight off centre. The outer
    // circle matches the disc, so the last stop falls on the rim.
    cairo_pattern_t* p = cairo_pattern_create_radial(kMoonX - 6, kMoonY - 6, 2, kMoonX, kMoonY, kMoonR);
    stop(p, 0, 0xfffdf2);
    stop(p, 0.7, 0xf6ecc8);
    stop(p, 1, 0xe2d3a6);
    cairo_set_source(cr, p);
    cairo_arc(cr, kMoonX, kMoonY, kMoonR, 0, 2 * std::numbers::pi);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    // A few soft maria, so the moon reads as a moon and not a lamp.
    const double maria[][3] = {{-6, -4, 5}, {5, 3, 6}, {-3, 8, 3.5}, {7, -8, 3}};
    // Each entry is an offset and a radius. The farthest reaches 10.6 + 3 from the centre, well
    // inside the disc's 19.
    for (const auto& m : maria) {
        color(cr, 0xd4c597, 0.45);
        cairo_arc(cr, kMoonX + m[0], kMoonY + m[1], m[2], 0, 2 * std::numbers::pi);
        cairo_fill(cr);
    }
}

void twinkle(cairo_t* cr, double x, double y, double size, double alpha) {
    glow(cr, x, y, size * 2.2, 0xcfe0ff, alpha * 0.5);
    color(cr, 0xffffff, alpha);
    cairo_set_line_width(cr, 0.8);
    cairo_move_to(cr, x - size * 2, y);
    cairo_line_to(cr, x + size * 2, y);
    cairo_move_to(cr, x, y - size * 2);
    cairo_line_to(cr, x, y + size * 2);
    cairo_stroke(cr);
    cairo_arc(cr, x, y, size * 0.5, 0, 2 * std::numbers::pi);
    cairo_fill(cr);
}

void stars(cairo_t* cr) {
    Rng rng(20041224);
    for (int i = 0; i < 260; ++i) {
        const double x = rng.uniform(kFrameLeft, kFrameRight);
        const double y = rng.uniform(kSceneTop, 430);
        const double fade = 1.0 - (y - kSceneTop) / 420.0;
        // A star too near the moon is dropped after two draws, so moving the moon also changes the
        // stars that follow.
        if (std::hypot(x - kMoonX, y - kMoonY) < 50) {
            continue;
        }
        const double size = rng.uniform(0.35, 1.0);
        const unsigned tint = rng.between(0, 3) == 0 ? 0xffe9c4 : 0xdfe8ff;
        // At the top of the scene fade is 1 and the product can reach 1.35, hence the cap.
        color(cr, tint, std::min(1.0, rng.uniform(0.35, 1.0) * (0.35 + fade)));
        cairo_arc(cr, x, y, size, 0, 2 * std::numbers::pi);
        cairo_fill(cr);
    }
    const double bright[][3] = {{300, 86, 2.2}, {392, 190, 1.6}, {48, 104, 1.8}, {270, 232, 1.3},
                                {628, 84, 1.5}, {22, 196, 1.2},  {384, 302, 1.4}};
    for (const auto& s : bright) {
        twinkle(cr, s[0], s[1], s[2], 0.9);
    }
}

}  // namespace

void paintSky(cairo_t* cr) {
    gradientSky(cr);
    aurora(cr);
    stars(cr);
    moon(cr);
}

}  // namespace artgen
