// The committed pictures against what the window relies on: sizes, the BMP
// layout, the see-through band, the places of the drawn controls and the
// sprites' transparent surroundings.
#include "tests/assets/Bmp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace art {
namespace {

struct Size {
    const char* name;
    int width;
    int height;
};

// GoogleTest allows no dot in a test name, so kula1.bmp becomes kula1.
std::string stem(const std::string& name) { return name.substr(0, name.find('.')); }

// Test names and failure messages show the file's name.
template <typename T>
void printName(const T& param, std::ostream* os) {
    *os << param.name;
}
// GoogleTest finds PrintTo by the parameter's own type, so each parameter struct here has an
// overload that forwards to the template.
void PrintTo(const Size& s, std::ostream* os) { printName(s, os); }

class PictureSize : public ::testing::TestWithParam<Size> {};

// The layout is checked inside readPicture, which records its own failures; what is left to
// compare here is the size.
TEST_P(PictureSize, HasItsSizeAndLayout) {
    const Picture p = readPicture(GetParam().name);
    EXPECT_EQ(p.width, GetParam().width);
    EXPECT_EQ(p.height, GetParam().height);
}

// The font's 2048 by 32 pixels make 64 square cells of 32, which the font test below relies on.
INSTANTIATE_TEST_SUITE_P(Pictures, PictureSize,
                         ::testing::Values(Size{"background.bmp", 658, 655}, Size{"song_up.bmp", 169, 27},
                                           Size{"song_down.bmp", 169, 27}, Size{"kula1.bmp", 15, 16},
                                           Size{"kula2.bmp", 13, 14}, Size{"kula3.bmp", 23, 24},
                                           Size{"scrollfont.bmp", 2048, 32}, Size{"tomteborder.bmp", 658, 42},
                                           Size{"kalke.bmp", 32, 14}, Size{"snogubbehuvud.bmp", 6, 5},
                                           Size{"tomtesteg1.bmp", 16, 23}, Size{"tomtesteg2.bmp", 16, 23},
                                           Size{"tomtesteg3.bmp", 16, 23}, Size{"mainicon.bmp", 32, 32}),
                         [](const auto& p) { return stem(p.param.name); });

bool inSnowmanArea(int x, int y) { return x >= 17 && x <= 83 && y >= 24 && y <= 41; }
// The area holds 6 by 2 = 12 pixels, of which the band test expects exactly four to be strays.
bool inStrayArea(int x, int y) { return x >= 612 && x <= 617 && (y == 28 || y == 29); }

// Each channel must be 1 to 3 below the key's: 49, 56, 70 passes, while the key itself does not.
bool nearKey(Rgb c) {
    const auto lower = [](int v, int key) { return key - v >= 1 && key - v <= 3; };
    return lower(c.r, kKey.r) && lower(c.g, kKey.g) && lower(c.b, kKey.b);
}

// WCAG contrast ratio between two colours.
double contrast(Rgb a, Rgb b) {
    const auto channel = [](int v) {
        const double c = v / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const auto lum = [&](Rgb c) { return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b); };
    const double l1 = lum(a) + 0.05;
    const double l2 = lum(b) + 0.05;
    // The lighter colour goes on top, so the order of the arguments doesn't matter. Equal colours
    // give 1, black and white 1.05 / 0.05 = 21.
    return l1 > l2 ? l1 / l2 : l2 / l1;
}

// Loads the background once per suite. Ornaments derives from this class and so runs the same
// set-up and tear-down for its own suite; suites run one after another, so the single static
// pointer serves both.
class Background : public ::testing::Test {
protected:
    static void SetUpTestSuite() { picture_ = new Picture(readPicture("background.bmp")); }
    static void TearDownTestSuite() { delete picture_; }
    static const Picture& bg() { return *picture_; }

private:
    static inline Picture* picture_ = nullptr;
};

TEST_F(Background, BandIsKeyExceptSnowmanAndFourStrays) {
    int snowman = 0;
    int strays = 0;
    for (int y = 0; y < 42; ++y) {
        for (int x = 0; x < 658; ++x) {
            const Rgb c = bg().at(x, y);
            if (c == kKey) {
                continue;
            }
            if (inSnowmanArea(x, y)) {
                ++snowman;
            } else {
                // Stops at the first misplaced pixel, as a wrong picture could otherwise report
                // thousands of the band's 27636.
                ASSERT_TRUE(inStrayArea(x, y)) << "non-key pixel at " << x << "," << y;
                EXPECT_TRUE(nearKey(c)) << "stray at " << x << "," << y << " is not a shade below the key";
                ++strays;
            }
        }
    }
    EXPECT_EQ(strays, 4);
    EXPECT_GT(snowman, 100) << "the snowman and his drift are missing";
}

// The open place is 6 by 5 pixels, the size of snogubbehuvud.bmp. Its two lowest rows, 24 and 25,
// lie inside the snowman's area, where the band test accepts any colour, so they need this check
// of their own.
TEST_F(Background, LeavesTheHeadsPlaceOpen) {
    for (int y = 21; y <= 25; ++y) {
        for (int x = 48; x <= 53; ++x) {
            EXPECT_EQ(bg().at(x, y), kKey) << x << "," << y;
        }
    }
    // The body stands right below, so the head never floats.
    int body = 0;
    for (int x = 48; x <= 53; ++x) {
        body += bg().at(x, 26) != kKey;
    }
    // At least 4 of the 6 pixels under the head must belong to the body.
    EXPECT_GT(body, 3);
}

// The colour key makes pixels see-through wherever they are, so a single key pixel below row 41
// would be a hole in the window.
TEST_F(Background, HasNoKeyBelowTheBand) {
    for (int y = 42; y < 655; ++y) {
        for (int x = 0; x < 658; ++x) {
            ASSERT_NE(bg().at(x, y), kKey) << x << "," << y;
        }
    }
}

// The strip is 649 by 32 pixels, as high as a cell of the scroller's font.
TEST_F(Background, ScrollerBandIsBlack) {
    for (int y = 616; y < 616 + 32; ++y) {
        for (int x = 4; x < 4 + 649; ++x) {
            ASSERT_EQ(bg().at(x, y), (Rgb{0, 0, 0})) << x << "," << y;
        }
    }
}

TEST_F(Background, NowPlayingTextIsReadableOnTheTitleBar) {
    const Rgb text{75, 81, 122};
    for (int y = 46; y <= 61; ++y) {
        for (int x = 29; x <= 520; ++x) {
            // 4.5 is the WCAG minimum for text of normal size. The darkest or lightest spot under
            // the line decides, so each pixel of the 492 by 16 area is tested, not an average.
            ASSERT_GE(contrast(bg().at(x, y), text), 4.5) << x << "," << y;
        }
    }
}

TEST_F(Background, CloseMarkFillsTheCloseSpot) {
    // The mark differs from the title bar at the spot's centre and the bar
    // shows again just left of it.
    const Rgb bar = bg().at(626, 54);
    EXPECT_GT(contrast(bg().at(636, 54), bar), 2.0);
    EXPECT_GT(contrast(bg().at(643, 49), bar), 2.0);
    // The bar may be shaded, so this asks for a nearly equal colour and not the same one.
    EXPECT_LT(contrast(bg().at(630, 54), bar), 1.3);
}

TEST(Buttons, FacesAreLightEnoughForBlackCaptions) {
    for (const char* name : {"song_up.bmp", "song_down.bmp"}) {
        const Picture p = readPicture(name);
        // Leaves out a margin of 5 pixels on each side, where the raised or sunken edge is drawn.
        // Against black, a ratio of 7 asks for a luminance of at least 0.30.
        for (int y = 5; y < 22; ++y) {
            for (int x = 5; x < 164; ++x) {
                ASSERT_GE(contrast(p.at(x, y), Rgb{0, 0, 0}), 7.0) << name << " " << x << "," << y;
            }
        }
    }
}

// Compares points one pixel in from opposite edges, halfway along them: left with right, then top
// with bottom. The pressed picture must have the light the other way round.
TEST(Buttons, ReleasedIsLitAtTopLeftPressedIsDark) {
    const Picture up = readPicture("song_up.bmp");
    const Picture down = readPicture("song_down.bmp");
    const auto sum = [](Rgb c) { return c.r + c.g + c.b; };
    EXPECT_GT(sum(up.at(1, 13)), sum(up.at(167, 13)));
    EXPECT_GT(sum(up.at(84, 1)), sum(up.at(84, 25)));
    EXPECT_LT(sum(down.at(1, 13)), sum(down.at(167, 13)));
    EXPECT_LT(sum(down.at(84, 1)), sum(down.at(84, 25)));
}

// The button pictures are rectangles laid over the panel, so a corner that differs by even one
// shade would show. The six stand at x = 424 with tops from 104 to 329, 45 apart, and both
// pictures have to fit in each place.
TEST_F(Background, ButtonCornersMatchThePanelBehindThem) {
    const Picture up = readPicture("song_up.bmp");
    const Picture down = readPicture("song_down.bmp");
    for (int n = 0; n < 6; ++n) {
        const int top = 104 + 45 * n;
        for (const auto& [x, y] : {std::pair{0, 0}, {168, 0}, {0, 26}, {168, 26}}) {
            EXPECT_EQ(up.at(x, y), bg().at(424 + x, top + y)) << "button " << n + 1 << " corner " << x << "," << y;
            EXPECT_EQ(down.at(x, y), bg().at(424 + x, top + y)) << "button " << n + 1 << " corner " << x << "," << y;
        }
    }
}

// x and y are where the picture's top left corner lies on the background.
struct Ornament {
    const char* name;
    int x, y;
};

void PrintTo(const Ornament& o, std::ostream* os) { printName(o, os); }

// The parameter comes in through WithParamInterface because Background is already a Test;
// TestWithParam would add a second Test base.
class Ornaments : public Background, public ::testing::WithParamInterface<Ornament> {};

// The background has the bauble painted in, and the picture is laid over it to make it twinkle.
// The count of differing pixels must therefore be neither too low nor too high: for kula1.bmp, 8
// to 60 out of 240.
TEST_P(Ornaments, TwinkleOverTheirBauble) {
    const Picture k = readPicture(GetParam().name);
    int differ = 0;
    for (int y = 0; y < k.height; ++y) {
        for (int x = 0; x < k.width; ++x) {
            differ += k.at(x, y) != bg().at(GetParam().x + x, GetParam().y + y);
        }
    }
    EXPECT_GE(differ, 8) << "too little sparkle to see";
    EXPECT_LE(differ, 60) << "more than a sparkle: the ornament would jump";
}

INSTANTIATE_TEST_SUITE_P(Pictures, Ornaments,
                         ::testing::Values(Ornament{"kula1.bmp", 144, 174}, Ornament{"kula2.bmp", 56, 257},
                                           Ornament{"kula3.bmp", 330, 335}),
                         [](const auto& p) { return stem(p.param.name); });

TEST_F(Background, BandBackdropIsTheBandWithStraysKeyed) {
    const Picture band = readPicture("tomteborder.bmp");
    for (int y = 0; y < 42; ++y) {
        for (int x = 0; x < 658; ++x) {
            // A stray must have become key colour in the backdrop, and any other pixel, the
            // snowman's included, must equal the background's.
            ASSERT_EQ(band.at(x, y), inStrayArea(x, y) && bg().at(x, y) != kKey ? kKey : bg().at(x, y))
                << x << "," << y;
        }
    }
}

// A character's cell is its code less 33: A, code 65, is cell 32 and covers x from 1024 to 1055.
// Codes 33 to 92 need something bright in their cells, and the last four cells, 60 to 63, must be
// pure black.
TEST(Font, CellsHoldGlyphsPictureAndBlanks) {
    const Picture font = readPicture("scrollfont.bmp");
    // The largest single channel value in the cell, so 0 means that no pixel has any colour at
    // all.
    const auto brightest = [&](int cell) {
        int best = 0;
        for (int y = 0; y < 32; ++y) {
            for (int x = cell * 32; x < cell * 32 + 32; ++x) {
                const Rgb c = font.at(x, y);
                best = std::max({best, c.r, c.g, c.b});
            }
        }
        return best;
    };
    for (int code = 33; code <= 92; ++code) {
        EXPECT_GE(brightest(code - 33), 200) << "code " << code << " shows nothing";
    }
    for (int code = 93; code <= 96; ++code) {
        EXPECT_EQ(brightest(code - 33), 0) << "code " << code << " is not black";
    }
    for (const Rgb& c : font.pixels) {
        ASSERT_NE(c, kKey);
    }
}

// A struct rather than a bare string, so that printName and the test naming work on it as on the
// other parameters.
struct Sprite {
    const char* name;
};

void PrintTo(const Sprite& s, std::ostream* os) { printName(s, os); }

class Sprites : public ::testing::TestWithParam<Sprite> {};

// Key colour in all four corners shows that the figure doesn't fill its rectangle. The upper limit
// catches a nearly empty picture: kalke.bmp has 448 pixels, and fewer than 358 of them may be key.
TEST_P(Sprites, FigureIsSurroundedByKey) {
    const Picture s = readPicture(GetParam().name);
    const int w = s.width - 1;
    const int h = s.height - 1;
    EXPECT_EQ(s.at(0, 0), kKey);
    EXPECT_EQ(s.at(w, 0), kKey);
    EXPECT_EQ(s.at(0, h), kKey);
    EXPECT_EQ(s.at(w, h), kKey);
    int key = 0;
    for (const Rgb& c : s.pixels) {
        key += c == kKey;
    }
    EXPECT_GT(key, 0);
    EXPECT_LT(key, static_cast<int>(s.pixels.size()) * 4 / 5) << "hardly any figure";
}

INSTANTIATE_TEST_SUITE_P(Pictures, Sprites,
                         ::testing::Values(Sprite{"kalke.bmp"}, Sprite{"snogubbehuvud.bmp"}, Sprite{"tomtesteg1.bmp"},
                                           Sprite{"tomtesteg2.bmp"}, Sprite{"tomtesteg3.bmp"}),
                         [](const auto& p) { return stem(p.param.name); });

// Feet must reach the picture's bottom row, or the walker would hover. The steps are then compared
// in a ring, 1 with 2, 2 with 3 and 3 with 1, since two equal neighbours would look like a pause
// in the walk.
TEST(Sprites, WalkersStandOnTheBandsLastRowAndStep) {
    Picture steps[3] = {readPicture("tomtesteg1.bmp"), readPicture("tomtesteg2.bmp"), readPicture("tomtesteg3.bmp")};
    for (const Picture& s : steps) {
        int feet = 0;
        for (int x = 0; x < s.width; ++x) {
            feet += s.at(x, s.height - 1) != kKey;
        }
        EXPECT_GT(feet, 2);
    }
    for (int a = 0; a < 3; ++a) {
        int differ = 0;
        const Picture& one = steps[a];
        const Picture& next = steps[(a + 1) % 3];
        // One index serves both pictures because the three steps have the same size, which
        // PictureSize checks.
        for (std::size_t i = 0; i < one.pixels.size(); ++i) {
            differ += one.pixels[i] != next.pixels[i];
        }
        EXPECT_GT(differ, 10) << "steps " << a + 1 << " and " << (a + 1) % 3 + 1 << " look alike";
    }
}

TEST(Sprites, SledsRopeReachesItsLeftEdge) {
    const Picture sled = readPicture("kalke.bmp");
    // Starts at the width, so a picture without any figure fails the check at the end.
    int leftmost = sled.width;
    for (int y = 0; y < sled.height; ++y) {
        for (int x = 0; x < sled.width; ++x) {
            if (sled.at(x, y) != kKey) {
                leftmost = std::min(leftmost, x);
            }
        }
    }
    EXPECT_LE(leftmost, 1);
}

}  // namespace
}  // namespace art
