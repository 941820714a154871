// The painters of the window's background, each drawing one layer of the
// night scene onto a cairo context in window coordinates. They are called
// back to front by paintBackground().
#pragma once

#include "tools/artgen/Image.h"

#include <cairo.h>

namespace artgen {

// The panel's glass behind the song buttons; the buttons' rounded corners
// show this colour so that they sit seamlessly on it.
inline constexpr unsigned kPanelGlass = 0x16214c;

void paintSky(cairo_t* cr);       // night sky, moon and stars
void paintLand(cairo_t* cr);      // hills, far village and snowy ground
void paintCottage(cairo_t* cr);   // the log cabin with lit windows
void paintYard(cairo_t* cr);      // path, small firs and the lamp post
void paintSled(cairo_t* cr);      // a red sled with a sack of presents
void paintTree(cairo_t* cr);      // the decorated fir, its ornaments and presents
void paintSnowfall(cairo_t* cr);  // falling flakes over the whole scene
void paintPanel(cairo_t* cr);     // the glass panel behind the song buttons
void paintChrome(cairo_t* cr);    // frame, title bar, close mark, scroller band

// Rows 0..41: the see-through band with the snowman's body; pixel exact.
void paintBand(Image& background);

// The whole 658 x 655 background.
Image paintBackground();
// Rows 0..41 of the background, with the band's stray near-key pixels made key.
Image bandBackdrop(const Image& background);

}  // namespace artgen
