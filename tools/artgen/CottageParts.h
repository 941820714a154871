// The log cabin's measures, shared by the painters of its walls and roof
// (Cottage.cpp) and of its windows and door (CottageFront.cpp).
#pragma once

#include <cairo.h>

namespace artgen {

inline constexpr double kCabinLeft = 466;  // walls
inline constexpr double kCabinRight = 610;
inline constexpr double kCabinEave = 498;  // top of the walls
inline constexpr double kCabinGround = 562;
inline constexpr double kCabinPeakX = 538;
inline constexpr double kCabinPeakY = 438;

void paintCottageLight(cairo_t* cr);  // the windows' warm light on the snow
void paintCottageFront(cairo_t* cr);  // windows, door with its wreath, porch lantern

}  // namespace artgen
