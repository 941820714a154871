// The sprite loader, on the embedded assets.
#include <gtest/gtest.h>

#include "assets/Resources.h"
#include "assets/SpriteLoader.h"

namespace yb {
namespace {

constexpr TColor kKey{50, 57, 71};

struct SpriteCase {
    const char* name;
    int width;
    int height;
};
// googletest finds this by argument lookup and prints the resource name instead of the struct's
// raw bytes.
void PrintTo(const SpriteCase& c, std::ostream* os) { *os << c.name; }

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
    // Same size as the sprite, which is drawn at 0,0, so one pair of coordinates serves both
    // bitmaps in the loop.
    canvas.SetSize(sled->Width(), sled->Height());
    // Must differ from kKey: otherwise a key pixel wrongly copied onto the canvas would look the
    // same as one left alone.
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
    // Without a single key pixel the loop would pass and say nothing about transparency.
    EXPECT_GT(keyed, 0);
}

// The result is dereferenced without a null check: a missing resource shows as a bitmap of 0 by 0,
// not as a null pointer.
TEST(SpriteLoader, UnknownNameGivesAnEmptyBitmapAndNoError) {
    const auto none = LoadResourceBitmap("IDR_NOSUCHTHING");
    EXPECT_EQ(none->Width(), 0);
    EXPECT_EQ(none->Height(), 0);
}

}  // namespace
}  // namespace yb
