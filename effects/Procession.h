// The top band's animations: the ornaments that light in turn, the walkers
// pulling the sled from right to left, and the snowman's bobbing head. The
// window's 100 ms and 500 ms timers drive them on the user-interface thread.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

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

// The band's five sprites, each drawn without its transparent colour.
struct BandSprites {
    std::unique_ptr<TBitmap> SledSprite;
    std::unique_ptr<TBitmap> SnowmanHead;
    std::unique_ptr<TBitmap> WalkerFrame1;
    std::unique_ptr<TBitmap> WalkerFrame2;
    std::unique_ptr<TBitmap> WalkerFrame3;
};

// The disk's own sprites, from its embedded pictures.
BandSprites LoadBandSprites();

// What the band is drawn on and with. All of it must outlive the procession.
struct BandParts {
    TPaintBox& band;                   // the top band, as wide as the window
    const TBitmap& backdrop;           // the band's picture without figures
    std::array<TImage*, 3> ornaments;  // Kula1, Kula2, Kula3
};

// Where the leader stands and which step everything has reached.
struct BandSteps {
    int32_t ProcessionX = 0;   // x of the leading walker: from the band's width down to kProcessionGone
    int32_t WalkerPhase1 = 0;  // 0 to 2, each walker's step of its walk
    int32_t WalkerPhase2 = 2;
    int32_t WalkerPhase3 = 1;
    int32_t SnowmanStep = 0;   // 0 to 3
    int32_t OrnamentStep = 0;  // 0 to kOrnamentSteps - 1
};

// The band with its figures and the ornaments. The three walkers start at
// three different steps, so they never show the same frame at once.
class Procession {
public:
    // The leader starts just outside the band's right edge.
    Procession(BandParts parts, BandSprites sprites);
    Procession(BandParts parts, BandSprites sprites, const BandSteps& start);

    // The 100 ms tick: the ornaments' step, then the whole band drawn afresh
    // with the procession and the snowman's head, then everything moved on
    // a step.
    void Tick();
    // The 500 ms tick: the head takes its next place, where Tick draws it.
    void StepSnowman();
    // Puts the leader at `x`, where the next tick draws it.
    void Place(int32_t x) { steps_.ProcessionX = x; }

    const BandSteps& Steps() const { return steps_; }
    const BandSprites& Sprites() const { return sprites_; }
    // The walker's picture for a step of its walk (0 to 2).
    const TBitmap& FrameForPhase(int32_t phase) const;

private:
    void ShowOrnaments();
    void DrawBand();
    void MoveOn();

    BandParts parts_;
    BandSprites sprites_;
    BandSteps steps_;
};

}  // namespace yb
