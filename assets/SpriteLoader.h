// Turns a named embedded BMP into a bitmap that draws with its own
// top-left pixel's colour left out.
#pragma once

#include <memory>

#include "platform/Graphics.h"

namespace yb {

// A name that finds nothing gives an empty 0 x 0 bitmap and no error; bytes
// that are not a BMP throw Exception("Bitmap image is not valid").
std::unique_ptr<TBitmap> LoadResourceBitmap(const char* name);

}  // namespace yb
