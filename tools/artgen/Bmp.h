// Windows BMP files as SDL writes a 24-bit surface: 14-byte file header,
// 40-byte information header, pixel data at offset 54, rows bottom-up, each
// row padded with zero bytes to a multiple of four.
#pragma once

#include "tools/artgen/Image.h"

#include <cstdint>
#include <vector>

namespace artgen {

std::vector<std::uint8_t> encodeBmp(const Image& image);

}  // namespace artgen
