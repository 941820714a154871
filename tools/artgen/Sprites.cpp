#include "tools/artgen/Artwork.h"
#include "tools/artgen/PixelMap.h"

#include <stdexcept>

namespace artgen {
namespace {

const Palette kSpriteColors{{
    {'K', {28, 22, 30}},     // outline, coal
    {'W', {246, 248, 255}},  // snow, beard, pompom
    {'w', {196, 204, 224}},  // beard and snow in shade
    {'R', {214, 40, 48}},    // caps, presents
    {'r', {140, 20, 32}},    // caps and presents in shade
    {'P', {240, 170, 140}},  // nose
    {'G', {132, 138, 156}},  // grey wool coat
    {'g', {88, 92, 110}},    // coat in shade, hat band
    {'N', {96, 100, 118}},   // trousers, near leg
    {'n', {60, 62, 78}},     // trousers, far leg
    {'B', {150, 110, 64}},   // wood, rope
    {'b', {70, 42, 24}},     // boots, wood in shade
    {'O', {250, 140, 30}},   // carrot
    {'Y', {250, 206, 80}},   // ribbons
    {'E', {40, 140, 76}},    // green present
    {'e', {22, 90, 48}},     // green present in shade
    {'U', {70, 110, 210}},   // blue present
    {'u', {40, 64, 150}},    // blue present in shade
    {'S', {170, 180, 196}},  // runner steel
}};

// Pictures, a row a line.
// clang-format off
const std::vector<std::string_view> kHead = {
    ".KgKK.",
    "KKKKKK",
    "WKWWKw",
    "WWOOWw",
    ".WWWw.",
};

const std::vector<std::string_view> kSled = {
    "........................W.W.....",
    "........Y...Y.........UUUWUUu...",
    ".........YYY..........UUUWUUu...",
    ".......RRRYRRr..Y.Y...UUUWUUu...",
    ".......RRRYRRr.EEYEEe.WWWWWWW...",
    ".......YYYYYYY.YYYYYY.UUUWUUu...",
    ".B.....RRRYRRr.EEYEEe.UUUWUUu...",
    "..BB...RRRYRRr.EEYEEe.UUUWUUu...",
    "....bBBBBBBBBBBBBBBBBBBBBBBBBBBb",
    "..SSbbbbbbbbbbbbbbbbbbbbbbbbbbbb",
    "KS.....b..........b.........b...",
    "KSK....b..........b.........b...",
    "..SSSSSSSSSSSSSSSSSSSSSSSSSSSSSK",
    "..KKKKKKKKKKKKKKKKKKKKKKKKKKKKK.",
};

// A gnome walking left, one hand behind him on the tow rope: all of him
// above the knees, which the three steps share.
const std::vector<std::string_view> kWalkerBody = {
    "..........WW....",
    ".........WWw....",
    ".........Rr.....",
    "........RRr.....",
    ".......RRRr.....",
    "......RRRRr.....",
    ".....RRRRRRr....",
    "....RRRRRRRRr...",
    "...RRRRRRRRRr...",
    "..PPRRRRRRRr....",
    "..PPWWWWWWwGg...",
    "...WWWWWWWwGGg..",
    "...WWWWWWwGGgGG.",
    "....WWWWwGGggrB.",
    ".....WWwGGGgg..B",
    ".....bbYbbbbb...",
    ".....GGGGGggg...",
};
// clang-format on

// The three steps are a contact pose, a passing pose and the other contact
// pose. In the passing pose his legs are straight, which lifts him a row.
struct Step {
    bool lifted;
    std::vector<std::string_view> legs;
};

const Step kSteps[3] = {
    {false,
     {
         "....NN....nn....",
         "...NN......nn...",
         "..NN........nn..",
         ".bbb........KKK.",
         ".bbbb......KKK..",
     }},
    {true,
     {
         "......NNnn......",
         "......NNnn......",
         "......NN.nn.....",
         "......NN..nn....",
         ".....bbb.KKK....",
         ".....bbbb.......",
     }},
    {false,
     {
         "....nn....NN....",
         "...nn......NN...",
         "..nn........NN..",
         ".KKK........bbb.",
         ".KKKK......bbb..",
     }},
};

std::vector<std::string_view> walkerRows(const Step& step) {
    std::vector<std::string_view> rows;
    if (!step.lifted) {
        rows.push_back("................");
    }
    rows.insert(rows.end(), kWalkerBody.begin(), kWalkerBody.end());
    rows.insert(rows.end(), step.legs.begin(), step.legs.end());
    return rows;
}

}  // namespace

Image sledSprite() { return fromPixelMap(kSled, kSpriteColors); }

Image snowmanHead() { return fromPixelMap(kHead, kSpriteColors); }

Image walkerStep(int step) {
    if (step < 1 || step > 3) {
        throw std::runtime_error("walker steps are 1..3");
    }
    return fromPixelMap(walkerRows(kSteps[step - 1]), kSpriteColors);
}

}  // namespace artgen
