// The top band's animations: the ornaments that light in turn, the walkers
// pulling the sled from right to left, and the snowman's bobbing head. The
// window's 100 ms and 500 ms timers drive them on the user-interface thread.
#pragma once

#include <cstdint>

#include "platform/Controls.h"
#include "platform/Graphics.h"

namespace yb {

// Steps of the ornament cycle, one a 100 ms tick: 4 s in all.
inline constexpr int32_t kOrnamentSteps = 40;

// Rows Kula1, Kula2, Kula3: 1 where the ornament shows at that step. Kula2,
// Kula3 and Kula1 light in turn for 700 ms each, then all rest for 1.9 s.
extern const uint8_t OrnamentPattern[3][kOrnamentSteps];

// The walker's picture for a step of its walk: 1 gives the second, 2 the
// third, anything else the first.
const TBitmap& PickWalkerFrame(int32_t phase, const TBitmap& frame1, const TBitmap& frame2, const TBitmap& frame3);

// The walk's next step: 0, 1, 2, then 0 again.
int32_t NextWalkerPhase(int32_t phase);

// Rows the snowman's head moves by for each of its four steps (pixels,
// negative is up).
int32_t HeadOffset(int32_t snowmanStep);

// Where the figures stand on the band, in its coordinates. Walkers fill
// rows 19 to 41, the sled rows 27 to 40; the procession spans
// x to x + 92.
inline constexpr int32_t kWalkerTop = 19;
inline constexpr int32_t kSecondWalkerOffset = 30;
inline constexpr int32_t kThirdWalkerOffset = 48;
inline constexpr int32_t kSledOffset = 61;
inline constexpr int32_t kSledTop = 27;
inline constexpr int32_t kHeadLeft = 48;
inline constexpr int32_t kHeadTop = 22;
// Once the leader is this far left the procession has left the band.
inline constexpr int32_t kProcessionGone = -95;

// Draws the three walkers and then the sled with the leader at `x`, each
// leaving out its transparent colour.
void DrawProcession(TPaintBox& band, int32_t x, const TBitmap& leader, const TBitmap& second, const TBitmap& third,
                    const TBitmap& sled);

}  // namespace yb
