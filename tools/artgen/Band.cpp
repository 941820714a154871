/*
 * Makes the strip at the top of the background, kBandH rows high: key colour, the snowman stamped
 * from a character map, and four stray pixels. paintBackground calls paintBand after the scene and
 * the chrome are painted, and then runs avoidKey only on the rows below, so the key colour
 * survives in the band. bandBackdrop later cuts the same strip out of the finished background and
 * turns the strays back to key.
 */
#include "tools/artgen/Layout.h"
#include "tools/artgen/PixelMap.h"
#include "tools/artgen/Scene.h"

namespace artgen {
namespace {

// The snowman's body on its drift, standing on the title bar. The head's
// place (columns 31..36 of the map, above the scarf) stays key: the window
// draws the bobbing head there.
const std::vector<std::string_view> kSnowman = {
    ".........................B...................B.....................",
    "......................B.B...................B......................",
    ".......................BB.....rRRRRRRR.....BB......................",
    ".........................BB...wWWWWwRr...BBBB......................",
    "...........................BBwWWWKWWrRvBB................K.........",
    ".............................wWWWWWWRrv.................KKK........",
    "..........Y..................wWWWKWWrRv.................KYK........",
    "..........W...................wWWWWwRr..................KyK........",
    ".........WGg...................wWWwwvv..................KKK........",
    "..........W..................wWwwwwvvwv..................B.........",
    "........WGGgg..............wWWWWWWWWWWwwv................B.........",
    ".........WGg..............wWWWWWWKWWWWWwwv...............B.........",
    ".......WGGGggg............wWWWWWWWWWWWWwwv...............B.........",
    "........WGGgg.........WWWWwWWWWWWKWWWWWwwvWWWW...........B.........",
    "......WGGGGggggWWWWWWWwwwwwWWWWWWWWWWWWwwvwwwwWWWWWWW....B.........",
    ".........WTWWWWwwwwwwwwwwwwwWWWWWWWWWWwwvwwwwwwwwwwwwWWWWWW........",
    "....WWWWWwwwwwwwwwwwwwwwwwwwwWWWWWWWWwwvwwwwwwwwwwwwwwwwwwwWWWWW...",
    "vvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvssssssssssssssssssssssssssssssssss",
};

// Gives the colour for each letter of kSnowman; a new letter in the map needs an entry here.
const Palette kSnowmanColors{{
    {'W', {244, 248, 255}},
    {'w', {214, 226, 246}},
    {'v', {190, 204, 232}},
    {'s', {150, 168, 208}},
    {'K', {24, 24, 32}},
    {'R', {206, 36, 48}},
    {'r', {136, 18, 30}},
    {'B', {98, 62, 36}},
    {'G', {36, 112, 62}},
    {'g', {20, 70, 40}},
    {'T', {84, 52, 30}},
    {'Y', {255, 214, 96}},
    {'y', {240, 150, 40}},
}};

// Four pixels a shade darker than the key: the band backdrop keys them.
constexpr int kStrays[4][2] = {{612, 28}, {614, 29}, {616, 28}, {617, 29}};
// Entry i belongs to kStrays[i], which holds x and then y: the first puts {49, 56, 70} at column
// 612, row 28. The band must therefore be at least 618 columns wide and 30 rows high.
constexpr Rgb kStrayColors[4] = {{49, 56, 70}, {48, 55, 69}, {47, 55, 68}, {49, 54, 70}};

}  // namespace

// The fill comes first and wipes whatever the scene left in these rows; the snowman and the strays
// then go on top of it.
void paintBand(Image& background) {
    for (int y = 0; y < kBandH; ++y) {
        for (int x = 0; x < kWindowW; ++x) {
            background.at(x, y) = kKey;
        }
    }
    stamp(background, kSnowman, kSnowmanColors, kSnowmanArea.x, kSnowmanArea.y);
    for (int i = 0; i < 4; ++i) {
        background.at(kStrays[i][0], kStrays[i][1]) = kStrayColors[i];
    }
}

Image bandBackdrop(const Image& background) {
    // The crop starts at (0, 0), so the coordinates in kStrays fit the strip unchanged. Only the
    // strip loses its strays; the background passed in keeps them.
    Image band = background.crop(0, 0, kWindowW, kBandH);
    for (const auto& s : kStrays) {
        band.at(s[0], s[1]) = kKey;
    }
    return band;
}

}  // namespace artgen
