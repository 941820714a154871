// Bitmaps: loaded from BMP bytes, drawn with a transparent colour, and
// bytes that are no BMP refused.
#include "platform/Graphics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>

namespace yb {
namespace {

constexpr TColor kKey{50, 57, 71};

// A 2 x 1 BMP whose top-left pixel is not the key colour.
std::array<unsigned char, 62> TwoPixelBmp(TColor left, TColor right) {
    // The 62 bytes are a 14-byte file header, a 40-byte info header and 8 bytes of pixels, which
    // puts the pixels at offset 54.
    std::array<unsigned char, 62> b{};
    // BMP fields are little-endian: 62 is stored as 62, 0, 0, 0.
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            b[at + static_cast<size_t>(i)] = static_cast<unsigned char>(v >> (8 * i));
        }
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, 62);
    put32(10, 54);
    put32(14, 40);
    put32(18, 2);
    put32(22, 1);
    b[26] = 1;
    b[28] = 24;
    put32(34, 8);
    // Pixels are stored blue, green, red. Two of them take 6 bytes, and the two zeros pad the row
    // to a multiple of 4.
    const unsigned char pixels[] = {left.b, left.g, left.r, right.b, right.g, right.r, 0, 0};
    std::copy(std::begin(pixels), std::end(pixels), b.begin() + 54);
    return b;
}

TEST(Bitmap, TakesTheTopLeftPixelNotAConstant) {
    const TColor red{200, 0, 0};
    const auto bytes = TwoPixelBmp(red, kKey);
    TBitmap sprite;
    sprite.LoadFromMemory(bytes);
    sprite.SetTransparent(true);
    // Pixel (0, 0) is red, so red becomes the see-through colour. The left canvas pixel then keeps
    // its 9, 9, 9, and the right one takes the sprite's colour.
    sprite.SetTransparentColor(sprite.Pixel(0, 0));
    TBitmap canvas;
    canvas.SetSize(2, 1);
    canvas.FillRect(TRect{0, 0, 2, 1}, TColor{9, 9, 9});
    canvas.Draw(0, 0, sprite);
    EXPECT_EQ(canvas.Pixel(0, 0), (TColor{9, 9, 9}));
    EXPECT_EQ(canvas.Pixel(1, 0), kKey) << "the key colour draws like any other here";
}

TEST(Bitmap, BytesThatAreNotABmpAreRejected) {
    const unsigned char junk[] = {'P', 'S', 'I', 'D', 0, 2};
    TBitmap bitmap;
    try {
        bitmap.LoadFromMemory(junk);
        // Reached only when loading did not throw.
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Bitmap image is not valid");
    }
}

}  // namespace
}  // namespace yb
