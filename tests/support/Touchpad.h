// A touchpad's tap, as the X server gets it: the press and the release of
// the left button sent together, in one flush, with no motion between.
#pragma once

#include <string>

namespace yb::test {

// Taps at (x, y) on the screen of `display`; false if it cannot reach it.
bool Tap(const std::string& display, int x, int y);

}  // namespace yb::test
