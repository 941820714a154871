/*
 * Encodes an Image as an uncompressed 24-bit BMP in memory: headers first, then the rows from the
 * bottom up, each padded to a multiple of four bytes.
 */
#include "tools/artgen/Bmp.h"

namespace artgen {
namespace {

// BMP fields are little-endian: 0x1234 goes out as 34 12.
void put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// The file header's 14 bytes and the info header's 40; the pixels follow at once, as there is no
// palette.
constexpr std::uint32_t kDataOffset = 14 + 40;

void putHeaders(std::vector<std::uint8_t>& out, std::uint32_t width, std::uint32_t height, std::uint32_t imageSize) {
    out.push_back('B');
    out.push_back('M');
    put32(out, kDataOffset + imageSize);
    put32(out, 0);  // two reserved words
    put32(out, kDataOffset);

    put32(out, 40);
    put32(out, width);
    // A positive height tells readers that the bottom row comes first, which the loop in encodeBmp
    // must match.
    put32(out, height);
    put16(out, 1);   // planes
    put16(out, 24);  // bits per pixel
    put32(out, 0);   // BI_RGB, uncompressed
    put32(out, imageSize);
    put32(out, 0);  // horizontal pixels per metre
    put32(out, 0);  // vertical pixels per metre
    put32(out, 0);  // colours used
    put32(out, 0);  // important colours
}

}  // namespace

std::vector<std::uint8_t> encodeBmp(const Image& image) {
    const auto width = static_cast<std::uint32_t>(image.width());
    const auto height = static_cast<std::uint32_t>(image.height());
    // Rounds up to a multiple of 4: 169 pixels take 507 bytes, (507 + 3) & ~3 = 508, so one
    // padding byte a row.
    const std::uint32_t pitch = (width * 3 + 3) & ~3u;
    const std::uint32_t imageSize = pitch * height;

    std::vector<std::uint8_t> out;
    out.reserve(kDataOffset + imageSize);
    putHeaders(out, width, height, imageSize);
    for (int y = image.height() - 1; y >= 0; --y) {
        for (int x = 0; x < image.width(); ++x) {
            const Rgb p = image.at(x, y);
            // The format stores blue first.
            out.push_back(p.b);
            out.push_back(p.g);
            out.push_back(p.r);
        }
        for (std::uint32_t pad = width * 3; pad < pitch; ++pad) {
            out.push_back(0);
        }
    }
    return out;
}

}  // namespace artgen
