// The three ornaments lighting in turn, one step a 100 ms tick, read back
// from the composed window (SDL's dummy video driver, no display).
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>

#include "assets/Resources.h"
#include "effects/Procession.h"
#include "platform/Application.h"
#include "shell/Yulebox.h"
#include "tests/support/InProcessWindow.h"

namespace yb {
namespace {

class Ornaments : public test::InProcessWindow {
protected:
    void SetUp() override {
        background_.LoadFromMemory(FindResource("TYULEBOX_BACKGROUND"));
        kulor_[0] = &test::Named<TImage>(form_, "Kula1");
        kulor_[1] = &test::Named<TImage>(form_, "Kula2");
        kulor_[2] = &test::Named<TImage>(form_, "Kula3");
    }

    // A band on the window's own controls, from the step given.
    Procession BandAtStep(int32_t step) {
        return Procession(BandParts{test::Named<TPaintBox>(form_, "TomteDraw"),
                                    test::Named<TImage>(form_, "TomteBorder").Picture(), kulor_},
                          LoadBandSprites(), BandSteps{.ProcessionX = 658, .OrnamentStep = step});
    }

    // Whether the window shows ornament i lit: its sparkle, a pixel where
    // its picture differs from the background beneath, is on screen.
    bool Lit(int i) const {
        const TImage& k = *kulor_[i];
        for (int y = 0; y < k.Height(); ++y) {
            for (int x = 0; x < k.Width(); ++x) {
                const TColor own = k.Picture().Pixel(x, y);
                if (own != background_.Pixel(k.Left() + x, k.Top() + y)) {
                    return form_.PixelAt(k.Left() + x, k.Top() + y) == own;
                }
            }
        }
        ADD_FAILURE() << k.Name << " has no sparkle";
        return false;
    }

    void Tick() { form_.AnimerarTimer(&form_.BandTimer()); }

    TYulebox form_;
    TBitmap background_;
    std::array<TImage*, 3> kulor_{};
};

// Which ornament each step lights: 0 none, else 1 to 3 for Kula1 to Kula3.
int LitAt(int step) {
    if (step >= 10 && step <= 16) {
        return 2;
    }
    if (step >= 17 && step <= 23) {
        return 3;
    }
    if (step >= 24 && step <= 30) {
        return 1;
    }
    return 0;
}

TEST_F(Ornaments, LightOneAtATimeKula2Kula3Kula1ThenRest) {
    // Two whole cycles; tick 41 is step 0 again.
    for (int tick = 1; tick <= 80; ++tick) {
        const int step = (tick - 1) % 40;
        Tick();
        for (int i = 0; i < 3; ++i) {
            const bool want = LitAt(step) == i + 1;
            EXPECT_EQ(kulor_[i]->Visible(), want) << "Kula" << i + 1 << " at step " << step;
            EXPECT_EQ(Lit(i), want) << "Kula" << i + 1 << " on screen at step " << step;
        }
    }
}

TEST_F(Ornaments, AllStartLitAndTheFirstTickPutsThemOut) {
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(Lit(i)) << "Kula" << i + 1;
    }
    Tick();
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(Lit(i)) << "Kula" << i + 1;
    }
}

TEST_F(Ornaments, AStepCounterPastTheCycleStartsItAgain) {
    Procession past = BandAtStep(57);
    past.Tick();
    EXPECT_EQ(past.Steps().OrnamentStep, 1);
    Procession at24 = BandAtStep(24);
    at24.Tick();
    EXPECT_TRUE(Lit(0));
    EXPECT_FALSE(Lit(1));
    EXPECT_FALSE(Lit(2));
}

}  // namespace
}  // namespace yb
