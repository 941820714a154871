// The pieces of the decorated fir, painted by paintTree() in this order:
// tiers, garlands clipped to the silhouette, baubles, star, presents.
#pragma once

#include <cairo.h>

namespace artgen {

inline constexpr double kTreeX = 205;  // the trunk's centre and the star's column

void treeSilhouette(cairo_t* cr);  // adds the outline of every tier to the path
void paintGarlands(cairo_t* cr);   // gold bead tinsel and strings of lights
void paintBaubles(cairo_t* cr);    // the baubles, the three twinkling ones last
void paintPresents(cairo_t* cr);   // wrapped boxes under the tree

}  // namespace artgen
