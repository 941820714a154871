// Where the window puts its controls over the background, in pixels of the
// 658 x 655 window. The pictures are drawn to fit these places exactly.
#pragma once

namespace artgen {

struct Rect {
    int x, y, w, h;
};

inline constexpr int kWindowW = 658;
inline constexpr int kWindowH = 655;
// Rows 0..41 are the see-through band above the drawn title bar.
inline constexpr int kBandH = 42;

inline constexpr Rect kCloseSpot{634, 46, 19, 16};
inline constexpr Rect kScroller{4, 616, 649, 32};
inline constexpr int kTitleTextX = 29;
inline constexpr int kTitleTextY = 46;

inline constexpr Rect kButton{424, 104, 169, 27};
inline constexpr int kButtonPitch = 45;
inline constexpr int kButtonCount = 6;

inline constexpr Rect kOrnaments[3] = {{144, 174, 15, 16}, {56, 257, 13, 14}, {330, 335, 23, 24}};

// The snowman's head is a sprite the window bobs at (48, 21..23); its body
// and the snow drift it stands on lie within this part of the band.
inline constexpr Rect kSnowmanArea{17, 24, 67, 18};
inline constexpr int kHeadX = 48;

// Frame and title bar.
inline constexpr int kFrameLeft = 4;     // columns 0..3
inline constexpr int kFrameRight = 653;  // columns 653..657
inline constexpr int kTitleTop = 44;     // rows 42..43 are the frame's top edge
inline constexpr int kTitleBottom = 63;
inline constexpr int kSceneTop = 68;  // rows 64..67 part the title bar from the scene
inline constexpr int kSceneBottom = 611;

}  // namespace artgen
