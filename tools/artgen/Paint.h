// Small helpers over cairo: an owned canvas and the shapes that several
// pictures share.
#pragma once

#include "tools/artgen/Image.h"

#include <cairo.h>

#include <initializer_list>

namespace artgen {

// An opaque cairo canvas of a given size; the context is ready to draw.
class Canvas {
public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* cr() const { return cr_; }
    Image image() const { return fromSurface(surface_); }
    // Replaces the canvas content with `image`.
    void load(const Image& image);

private:
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

// Colour from 0xRRGGBB, with an optional alpha.
void color(cairo_t* cr, unsigned hex, double alpha = 1.0);
void stop(cairo_pattern_t* p, double offset, unsigned hex, double alpha = 1.0);

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
// A soft round glow of the given colour, fading out at `radius`.
void glow(cairo_t* cr, double x, double y, double radius, unsigned hex, double alpha);
// A five-pointed star.
void starPath(cairo_t* cr, double x, double y, double outer, double inner, double turn = 0.0);

// One tier of a fir: a triangle from its tip at height `apex` down to its
// base at `base`, reaching `halfWidth` to either side.
struct FirTier {
    double apex, base, halfWidth;
};
// The tiers of a fir centred on `x`, drawn in order, each shaded from `dark`
// on the left to `light` on the right.
void firTiers(cairo_t* cr, double x, std::initializer_list<FirTier> tiers, unsigned dark, unsigned light);

}  // namespace artgen
