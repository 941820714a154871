#include "effects/Procession.h"

namespace yb {

// Ten steps a group, as the cycle is read.
// clang-format off
const uint8_t OrnamentPattern[3][kOrnamentSteps] = {
    // Kula1: steps 24 to 30
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
     0, 0, 0, 0, 1, 1, 1, 1, 1, 1,  1, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    // Kula2: steps 10 to 16
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  1, 1, 1, 1, 1, 1, 1, 0, 0, 0,
     0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    // Kula3: steps 17 to 23
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  0, 0, 0, 0, 0, 0, 0, 1, 1, 1,
     1, 1, 1, 1, 0, 0, 0, 0, 0, 0,  0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
};
// clang-format on

const TBitmap& PickWalkerFrame(int32_t phase, const TBitmap& frame1, const TBitmap& frame2, const TBitmap& frame3) {
    switch (phase) {
    case 1:
        return frame2;
    case 2:
        return frame3;
    default:
        return frame1;
    }
}

int32_t NextWalkerPhase(int32_t phase) {
    ++phase;
    return phase > 2 ? 0 : phase;
}

int32_t HeadOffset(int32_t snowmanStep) {
    switch (snowmanStep) {
    case 0:
        return -1;
    case 2:
        return 1;
    default:
        return 0;
    }
}

void DrawProcession(TPaintBox& band, int32_t x, const TBitmap& leader, const TBitmap& second, const TBitmap& third,
                    const TBitmap& sled) {
    band.Draw(x, kWalkerTop, leader);
    band.Draw(x + kSecondWalkerOffset, kWalkerTop, second);
    band.Draw(x + kThirdWalkerOffset, kWalkerTop, third);
    band.Draw(x + kSledOffset, kSledTop, sled);
}

}  // namespace yb
