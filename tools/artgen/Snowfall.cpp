/*
 * Scatters snowflakes over the whole scene from a fixed seed, leaving out those that would land
 * round the button's upper edge.
 */
#include "tools/artgen/Layout.h"
#include "tools/artgen/Paint.h"
#include "tools/artgen/Rng.h"
#include "tools/artgen/Scene.h"

#include <numbers>

namespace artgen {

void paintSnowfall(cairo_t* cr) {
    Rng rng(1312);
    for (int i = 0; i < 420; ++i) {
        const double x = rng.uniform(kFrameLeft, kFrameRight);
        const double y = rng.uniform(kSceneTop, kSceneBottom);
        // About 85% are small, up to 1.1, and the rest start at 1.4, so the 1.3 used below
        // separates the two kinds.
        const double size = rng.uniform(0, 1) < 0.85 ? rng.uniform(0.5, 1.1) : rng.uniform(1.4, 2.3);
        // The panel hides what falls behind it; keep its snowy rim clean.
        if (x > kButton.x - 26 && x < kButton.x + kButton.w + 26 && y > kButton.y - 30 && y < kButton.y + 10) {
            continue;
        }
        if (size > 1.3) {
            glow(cr, x, y, size * 2.2, 0xe8f0ff, 0.25);
        }
        color(cr, 0xf4f8ff, size > 1.3 ? 0.95 : rng.uniform(0.45, 0.85));
        cairo_arc(cr, x, y, size, 0, 2 * std::numbers::pi);
        cairo_fill(cr);
    }
}

}  // namespace artgen
