// The sprite loader and the scroll text buffer, on the embedded assets.
#include <gtest/gtest.h>

#include <array>

#include "assets/Resources.h"
#include "assets/ScrollMessage.h"
#include "assets/SpriteLoader.h"

namespace yb {
namespace {

constexpr TColor kKey{50, 57, 71};

struct SpriteCase {
    const char* name;
    int width;
    int height;
};

class SpriteLoad : public testing::TestWithParam<SpriteCase> {};

TEST_P(SpriteLoad, HasItsSizeAndTheKeyAsTransparentColor) {
    const auto sprite = LoadResourceBitmap(GetParam().name);
    EXPECT_EQ(sprite->Width(), GetParam().width);
    EXPECT_EQ(sprite->Height(), GetParam().height);
    EXPECT_TRUE(sprite->Transparent());
    EXPECT_EQ(sprite->TransparentColor(), kKey);
}

INSTANTIATE_TEST_SUITE_P(TheFive, SpriteLoad,
                         testing::Values(SpriteCase{"IDR_KALKE", 32, 14}, SpriteCase{"IDR_SNOGUBBEHUVUD", 6, 5},
                                         SpriteCase{"IDR_TOMTESTEG1", 16, 23}, SpriteCase{"IDR_TOMTESTEG2", 16, 23},
                                         SpriteCase{"IDR_TOMTESTEG3", 16, 23}));

TEST(SpriteLoader, DrawingLeavesTheCanvasAloneUnderKeyPixels) {
    const auto sled = LoadResourceBitmap("IDR_KALKE");
    TBitmap canvas;
    canvas.SetSize(sled->Width(), sled->Height());
    const TColor paper{1, 2, 3};
    canvas.FillRect(TRect{0, 0, canvas.Width(), canvas.Height()}, paper);
    canvas.Draw(0, 0, *sled);
    int keyed = 0;
    for (int y = 0; y < sled->Height(); ++y) {
        for (int x = 0; x < sled->Width(); ++x) {
            const TColor want = sled->Pixel(x, y) == kKey ? paper : sled->Pixel(x, y);
            keyed += sled->Pixel(x, y) == kKey ? 1 : 0;
            ASSERT_EQ(canvas.Pixel(x, y), want) << x << "," << y;
        }
    }
    EXPECT_GT(keyed, 0);
}

// A 2 x 1 BMP whose top-left pixel is not the key colour.
std::array<unsigned char, 62> TwoPixelBmp(TColor left, TColor right) {
    std::array<unsigned char, 62> b{};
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
    const unsigned char pixels[] = {left.b, left.g, left.r, right.b, right.g, right.r, 0, 0};
    std::copy(std::begin(pixels), std::end(pixels), b.begin() + 54);
    return b;
}

TEST(SpriteLoader, TakesTheTopLeftPixelNotAConstant) {
    const TColor red{200, 0, 0};
    const auto bytes = TwoPixelBmp(red, kKey);
    TBitmap sprite;
    sprite.LoadFromMemory(bytes);
    sprite.SetTransparent(true);
    sprite.SetTransparentColor(sprite.Pixel(0, 0));
    TBitmap canvas;
    canvas.SetSize(2, 1);
    canvas.FillRect(TRect{0, 0, 2, 1}, TColor{9, 9, 9});
    canvas.Draw(0, 0, sprite);
    EXPECT_EQ(canvas.Pixel(0, 0), (TColor{9, 9, 9}));
    EXPECT_EQ(canvas.Pixel(1, 0), kKey) << "the key colour draws like any other here";
}

TEST(SpriteLoader, UnknownNameGivesAnEmptyBitmapAndNoError) {
    const auto none = LoadResourceBitmap("IDR_NOSUCHTHING");
    EXPECT_EQ(none->Width(), 0);
    EXPECT_EQ(none->Height(), 0);
}

TEST(SpriteLoader, BytesThatAreNotABmpAreRejected) {
    const unsigned char junk[] = {'P', 'S', 'I', 'D', 0, 2};
    TBitmap bitmap;
    try {
        bitmap.LoadFromMemory(junk);
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Bitmap image is not valid");
    }
}

TEST(ScrollMessage, IsFramedByStartMarkerAndTerminator) {
    const auto message = ScrollMessage();
    ASSERT_GT(message.size(), 2u);
    EXPECT_EQ(message.front(), 0x01);
    EXPECT_EQ(message.back(), 0x00);
    EXPECT_EQ(message.size(), FindResource("SCROLLTEXT").size() + 2);
    for (size_t i = 1; i + 1 < message.size(); ++i) {
        ASSERT_GE(message[i], 32) << i;
        ASSERT_LE(message[i], 122) << i;
    }
}

}  // namespace
}  // namespace yb
