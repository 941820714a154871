// The painters of the window's background, each drawing one layer of the
// night scene onto a cairo context in window coordinates. They are called
// back to front by paintBackground().
#pragma once

#include "Image.h"

#include <cairo.h>

namespace artgen {

void paintSky(cairo_t* cr);        // night sky, moon and stars
void paintLand(cairo_t* cr);       // hills, far village and snowy ground
void paintCottage(cairo_t* cr);    // the log cabin with lit windows
void paintTree(cairo_t* cr);       // the decorated fir, its ornaments and presents
void paintSnowfall(cairo_t* cr);   // falling flakes over the whole scene
void paintPanel(cairo_t* cr);      // the glass panel behind the song buttons
void paintChrome(cairo_t* cr);     // frame, title bar, close mark, scroller band

// Rows 0..41: the see-through band with the snowman's body; pixel exact.
void paintBand(Image& background);

// The whole 658 x 655 background.
Image paintBackground();
// Rows 0..41 of the background, with the band's stray near-key pixels made key.
Image bandBackdrop(const Image& background);

}  // namespace artgen
