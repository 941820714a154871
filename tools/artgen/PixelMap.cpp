/*
 * Turns rows of text into a picture through a palette and stamps such pictures onto others, with
 * '.' pixels left out by the keyed paste.
 */
#include "tools/artgen/PixelMap.h"

#include <stdexcept>
#include <string>

namespace artgen {

// '.' is tested first, so an entry for it has no effect; of duplicate entries the first wins.
Rgb Palette::operator[](char c) const {
    if (c == '.') {
        return kKey;
    }
    for (const auto& [key, value] : entries) {
        if (key == c) {
            return value;
        }
    }
    throw std::runtime_error(std::string("pixel map: no colour for '") + c + "'");
}

Image fromPixelMap(const std::vector<std::string_view>& rows, const Palette& palette) {
    // The first row sets the width, so there must be at least one.
    const int width = static_cast<int>(rows.front().size());
    Image out(width, static_cast<int>(rows.size()));
    for (int y = 0; y < out.height(); ++y) {
        if (static_cast<int>(rows[y].size()) != width) {
            throw std::runtime_error("pixel map: ragged row " + std::to_string(y));
        }
        for (int x = 0; x < width; ++x) {
            out.at(x, y) = palette[rows[y][x]];
        }
    }
    return out;
}

void stamp(Image& image, const std::vector<std::string_view>& rows, const Palette& palette, int x, int y) {
    image.pasteKeyed(fromPixelMap(rows, palette), x, y);
}

}  // namespace artgen
