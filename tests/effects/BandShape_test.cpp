// The window's shape on a real X server while the band animates: it shows
// exactly the band's pixels that are not the key colour, follows every
// tick, and goes to the server only when it changed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "platform/Application.h"
#include "shell/Yulebox.h"
#include "tests/support/Desktop.h"

namespace yb {
namespace {

constexpr int kBandWidth = 658;
constexpr int kBandHeight = 42;

class BandShape : public testing::Test {
protected:
    void SetUp() override {
        test::Desktop& desk = test::SharedDesktop();
        ASSERT_TRUE(desk.Ok());
        desk.TakeOurWindows();
        app_.Initialize();
        auto form = std::make_unique<TYulebox>();
        form_ = form.get();
        app_.SetMainForm(std::move(form));
        ASSERT_TRUE(form_->ColorKeyApplied());
        form_->Present();
    }

    // One tick of the band as the event loop runs it: the handler, then
    // what it drew goes to the screen.
    void Tick() {
        form_->AnimerarTimer(&form_->BandTimer());
        form_->Present();
    }

    // Every band pixel the shape shows is one that is not the key colour.
    void ExpectShapeFollowsTheBand() const {
        for (int y = 0; y < kBandHeight; ++y) {
            for (int x = 0; x < kBandWidth; ++x) {
                ASSERT_EQ(form_->ShapeHolds(x, y), form_->PixelAt(x, y) != ColorKey) << x << "," << y;
            }
        }
    }

    TApplication app_;
    TYulebox* form_ = nullptr;  // the application's main window
};

struct ShapeCase {
    const char* what;
    int32_t x;  // ProcessionX at the tick
};

class Positions : public BandShape, public testing::WithParamInterface<ShapeCase> {};

TEST_P(Positions, TheShapeShowsTheFiguresAndNothingElseOfTheKeyBand) {
    form_->Band().Place(GetParam().x);
    Tick();
    ExpectShapeFollowsTheBand();
}

INSTANTIATE_TEST_SUITE_P(AcrossTheBand, Positions,
                         testing::Values(ShapeCase{"outside", 658}, ShapeCase{"entering", 640},
                                         ShapeCase{"middle", 300}, ShapeCase{"over_the_snowman", 30},
                                         ShapeCase{"leaving", -80}),
                         [](const testing::TestParamInfo<ShapeCase>& p) { return std::string(p.param.what); });

TEST_F(BandShape, AWalkersPixelIsShownAndTheKeyAroundItIsNot) {
    form_->Band().Place(300);
    Tick();
    const TBitmap& leader = *form_->Band().Sprites().WalkerFrame1;
    int shown = 0;
    for (int sy = 0; sy < leader.Height(); ++sy) {
        for (int sx = 0; sx < leader.Width(); ++sx) {
            const bool figure = leader.Pixel(sx, sy) != ColorKey;
            ASSERT_EQ(form_->ShapeHolds(300 + sx, 19 + sy), figure) << sx << "," << sy;
            shown += figure ? 1 : 0;
        }
    }
    EXPECT_GT(shown, 100);
}

TEST_F(BandShape, IsSentOncePerTickWhileTheProcessionMovesAndNotWhenNothingChanged) {
    form_->Band().Place(400);
    Tick();
    for (int i = 0; i < 5; ++i) {
        const int before = form_->ShapeSends();
        Tick();
        EXPECT_EQ(form_->ShapeSends(), before + 1) << "tick " << i;
    }
    // Outside the band the picture stays the same tick after tick, while
    // the ornaments come and go below it.
    form_->Band().Place(-200);
    Tick();
    const int still = form_->ShapeSends();
    ASSERT_LT(form_->Band().Steps().OrnamentStep, 10) << "the ornaments change in the ticks that follow";
    for (int i = 0; i < 20; ++i) {
        form_->Band().Place(-200);
        Tick();
    }
    EXPECT_EQ(form_->ShapeSends(), still);
    ExpectShapeFollowsTheBand();
}

TEST_F(BandShape, TheEventLoopSendsAtMostOneShapeATickAndKeepsTheBandOnScreen) {
    form_->OnShow = nullptr;  // no music: only the window is of interest
    form_->Show();
    int ticks = 0;
    auto tick = form_->BandTimer().OnTimer();
    form_->BandTimer().SetOnTimer([&](TObject* s) {
        tick(s);
        ++ticks;
    });
    form_->Band().Place(500);
    const int before = form_->ShapeSends();
    const uint64_t deadline = TickCountMs() + 20000;
    while (ticks < 15 && TickCountMs() < deadline) {
        app_.ProcessMessages(50);
    }
    ASSERT_EQ(ticks, 15);
    EXPECT_LE(form_->ShapeSends() - before, ticks);
    EXPECT_GE(form_->ShapeSends() - before, 1);
    // Each growth of the shape exposes a little of the window; the events
    // that follow must not wipe the band until the next tick.
    form_->BandTimer().SetEnabled(false);
    const uint64_t settle = TickCountMs() + 500;
    while (TickCountMs() < settle) {
        app_.ProcessMessages(50);
    }
    const int leader = form_->Band().Steps().ProcessionX + 1;
    int shown = 0;
    for (int x = leader; x < leader + 16; ++x) {
        shown += form_->ShapeHolds(x, 30) ? 1 : 0;
    }
    EXPECT_GT(shown, 5) << "the leader went from the band";
    ExpectShapeFollowsTheBand();
}

}  // namespace
}  // namespace yb
