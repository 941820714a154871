/*
 * Drives the top band's animation from one set of counters, steps_. Tick shows the ornaments,
 * paints the band from the backdrop up and then advances the walk, so a position set by Place or
 * the constructor is drawn before it moves. StepSnowman only changes the head's step, and the next
 * Tick brings it to the screen.
 */
#include "effects/Procession.h"

#include <utility>

#include "assets/SpriteLoader.h"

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

// A phase of 2 or more goes back to 0, so 0, 2, 1 becomes 1, 0, 2 and phases that start apart stay
// apart.
int32_t NextWalkerPhase(int32_t phase) {
    ++phase;
    return phase > 2 ? 0 : phase;
}

// Steps 0 to 3 give -1, 0, 1, 0, so the head passes through its middle place on the way down and
// on the way up.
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

// Later pictures cover earlier ones where they overlap, so the sled ends on top.
void DrawProcession(TPaintBox& band, int32_t x, const TBitmap& leader, const TBitmap& second, const TBitmap& third,
                    const TBitmap& sled) {
    band.Draw(x, kWalkerTop, leader);
    band.Draw(x + kSecondWalkerOffset, kWalkerTop, second);
    band.Draw(x + kThirdWalkerOffset, kWalkerTop, third);
    band.Draw(x + kSledOffset, kSledTop, sled);
}

BandSprites LoadBandSprites() {
    BandSprites sprites;
    sprites.SledSprite = LoadResourceBitmap("IDR_KALKE");
    sprites.SnowmanHead = LoadResourceBitmap("IDR_SNOGUBBEHUVUD");
    sprites.WalkerFrame1 = LoadResourceBitmap("IDR_TOMTESTEG1");
    sprites.WalkerFrame2 = LoadResourceBitmap("IDR_TOMTESTEG2");
    sprites.WalkerFrame3 = LoadResourceBitmap("IDR_TOMTESTEG3");
    return sprites;
}

Procession::Procession(BandParts parts, BandSprites sprites)
    : Procession(parts, std::move(sprites), BandSteps{.ProcessionX = parts.band.Width()}) {}

// The start is taken unchecked: OrnamentStep must not be negative, as only its upper end is
// wrapped before it indexes the pattern.
Procession::Procession(BandParts parts, BandSprites sprites, const BandSteps& start)
    : parts_(parts), sprites_(std::move(sprites)), steps_(start) {}

// All three frames are dereferenced whatever the phase, so each must be loaded. The result refers
// into sprites_ and lives no longer than the procession.
const TBitmap& Procession::FrameForPhase(int32_t phase) const {
    return PickWalkerFrame(phase, *sprites_.WalkerFrame1, *sprites_.WalkerFrame2, *sprites_.WalkerFrame3);
}

void Procession::Tick() {
    ShowOrnaments();
    DrawBand();
    MoveOn();
    // Drawn after the band, since the backdrop would wipe it, and over walkers passing behind it.
    parts_.band.Draw(kHeadLeft, kHeadTop + HeadOffset(steps_.SnowmanStep), *sprites_.SnowmanHead);
}

void Procession::StepSnowman() {
    ++steps_.SnowmanStep;
    if (steps_.SnowmanStep > 3) {
        steps_.SnowmanStep = 0;
    }
}

void Procession::ShowOrnaments() {
    // After step 39 the counter rests at 40 until the next tick wraps it here, ahead of its use as
    // an index.
    if (steps_.OrnamentStep >= kOrnamentSteps) {
        steps_.OrnamentStep = 0;
    }
    for (size_t i = 0; i < parts_.ornaments.size(); ++i) {
        parts_.ornaments[i]->SetVisible(OrnamentPattern[i][steps_.OrnamentStep] != 0);
    }
    ++steps_.OrnamentStep;
}

// The backdrop erases the previous frame; the frames are picked before any
// of them is drawn.
void Procession::DrawBand() {
    parts_.band.Draw(0, 0, parts_.backdrop);
    DrawProcession(parts_.band, steps_.ProcessionX, FrameForPhase(steps_.WalkerPhase1),
                   FrameForPhase(steps_.WalkerPhase2), FrameForPhase(steps_.WalkerPhase3), *sprites_.SledSprite);
}

// Once the procession has left the band it starts again at the band's
// right edge.
void Procession::MoveOn() {
    steps_.WalkerPhase1 = NextWalkerPhase(steps_.WalkerPhase1);
    steps_.WalkerPhase2 = NextWalkerPhase(steps_.WalkerPhase2);
    steps_.WalkerPhase3 = NextWalkerPhase(steps_.WalkerPhase3);
    --steps_.ProcessionX;
    // At -95 the procession is still drawn, ending at -3; the next step, -96, wraps. A band 600
    // wide thus takes 696 ticks a round.
    if (steps_.ProcessionX < kProcessionGone) {
        steps_.ProcessionX = parts_.band.Width();
    }
}

}  // namespace yb
