// Pictures kept as text: one string per row, one character per pixel, each
// character looked up in a palette. '.' is the key colour.
#pragma once

#include "tools/artgen/Image.h"

#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

namespace artgen {

struct Palette {
    std::vector<std::pair<char, Rgb>> entries;
    Rgb operator[](char c) const;
};

Image fromPixelMap(const std::vector<std::string_view>& rows, const Palette& palette);

// Draws a pixel map onto `image` at (x, y), leaving out its '.' pixels.
void stamp(Image& image, const std::vector<std::string_view>& rows, const Palette& palette, int x, int y);

}  // namespace artgen
