// The procession in the window's top band: the figures as the 100 ms and
// 500 ms ticks draw them and the three ornaments lighting in turn, read back
// pixel by pixel from a window with the disk's backdrop (SDL's dummy video
// driver, no display); and the window's shape on a real X server while the
// band animates: it shows exactly the band's pixels that are not the key
// colour, follows every tick, and goes to the server only when it changed.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <set>

#include "assets/Resources.h"
#include "effects/Procession.h"
#include "platform/Application.h"
#include "platform/Form.h"
#include "shell/Yulebox.h"
#include "tests/support/Desktop.h"
#include "tests/support/InProcessWindow.h"

namespace yb {
namespace {

constexpr int kBandWidth = 658;
constexpr int kBandHeight = 42;

// Marker colours: each stand-in sprite is one solid colour, so the band
// tells which sprite lies where.
constexpr TColor kFrame1{200, 0, 0};
constexpr TColor kFrame2{0, 200, 0};
constexpr TColor kFrame3{0, 0, 200};
constexpr TColor kSled{200, 200, 0};
constexpr TColor kHead{0, 200, 200};

class Band : public test::InProcessWindow {
protected:
    void SetUp() override {
        form_ = std::make_unique<TForm>(0, 0, kBandWidth, 655);
        band_ = form_->Make<TPaintBox>("TomteDraw");
        band_->SetBounds(0, 0, kBandWidth, kBandHeight);
        for (TImage*& ornament : ornaments_) {
            ornament = form_->Make<TImage>("Kula");
            ornament->SetBounds(0, 100, 10, 10);
        }
        backdrop_.LoadFromMemory(FindResource("TYULEBOX_TOMTEBORDER"));
    }

    // Stand-ins of the sprites' sizes, solid but for the key colour in
    // their pixel (0, 0), which the loader makes their transparent colour.
    static std::unique_ptr<TBitmap> Marker(int width, int height, TColor color) {
        auto b = std::make_unique<TBitmap>();
        b->SetSize(width, height);
        b->FillRect(TRect{0, 0, width, height}, color);
        b->FillRect(TRect{0, 0, 1, 1}, ColorKey);
        b->SetTransparent(true);
        b->SetTransparentColor(ColorKey);
        return b;
    }

    static BandSprites Markers() {
        BandSprites sprites;
        sprites.WalkerFrame1 = Marker(16, 23, kFrame1);
        sprites.WalkerFrame2 = Marker(16, 23, kFrame2);
        sprites.WalkerFrame3 = Marker(16, 23, kFrame3);
        sprites.SledSprite = Marker(32, 14, kSled);
        sprites.SnowmanHead = Marker(6, 5, kHead);
        return sprites;
    }

    BandParts Parts() { return BandParts{*band_, backdrop_, ornaments_}; }

    // The procession as the window starts it, or with the leader at `x`.
    void UseMarkers() { procession_ = std::make_unique<Procession>(Parts(), Markers()); }
    void UseMarkersAt(int32_t x) {
        procession_ = std::make_unique<Procession>(Parts(), Markers(), BandSteps{.ProcessionX = x});
    }

    TColor Backdrop(int x, int y) const { return backdrop_.Pixel(x, y); }
    TColor PixelAt(int x, int y) const { return form_->PixelAt(x, y); }

    // Band columns holding any walker's or the sled's marker colour.
    std::set<int> ProcessionColumns() const {
        std::set<int> columns;
        for (int x = 0; x < kBandWidth; ++x) {
            for (int y = 0; y < kBandHeight; ++y) {
                const TColor c = PixelAt(x, y);
                if (c == kFrame1 || c == kFrame2 || c == kFrame3 || c == kSled) {
                    columns.insert(x);
                    break;
                }
            }
        }
        return columns;
    }

    // The first row of column x in the head's colour, or -1.
    int HeadTop(int x) const {
        for (int y = 0; y < kBandHeight; ++y) {
            if (PixelAt(x, y) == kHead) {
                return y;
            }
        }
        return -1;
    }

    void Tick() { procession_->Tick(); }
    int32_t X() const { return procession_->Steps().ProcessionX; }

    std::unique_ptr<TForm> form_;
    TPaintBox* band_ = nullptr;
    std::array<TImage*, 3> ornaments_{};
    TBitmap backdrop_;
    std::unique_ptr<Procession> procession_;
};

struct PlaceCase {
    const char* what;
    int32_t x;              // ProcessionX before the tick
    std::set<int> columns;  // band columns the procession then covers
    int32_t next;           // ProcessionX after the tick
};
void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.what; }

class Places : public Band, public testing::WithParamInterface<PlaceCase> {};

TEST_P(Places, TheProcessionCoversOnlyItsColumnsOfTheBand) {
    const PlaceCase& c = GetParam();
    UseMarkersAt(c.x);
    Tick();
    EXPECT_EQ(ProcessionColumns(), c.columns);
    EXPECT_EQ(X(), c.next);
}

INSTANTIATE_TEST_SUITE_P(AtTheEdges, Places,
                         testing::Values(PlaceCase{"start_outside", 658, {}, 657},
                                         PlaceCase{"leader_enters", 657, {657}, 656},
                                         PlaceCase{"sled_leaves", -92, {0}, -93}, PlaceCase{"gone93", -93, {}, -94},
                                         PlaceCase{"gone94", -94, {}, -95},
                                         PlaceCase{"gone95_then_width", -95, {}, 658}),
                         [](const testing::TestParamInfo<PlaceCase>& p) { return std::string(p.param.what); });

TEST_F(Band, TheEnteringLeaderShowsItsFirstColumnInTheLastColumnOfTheBand) {
    UseMarkersAt(657);
    Tick();
    // The marker's own pixel (0, 0) is its transparent colour.
    EXPECT_EQ(PixelAt(657, 19), Backdrop(657, 19));
    for (int y = 20; y < kBandHeight; ++y) {
        EXPECT_EQ(PixelAt(657, y), kFrame1) << y;
    }
}

TEST_F(Band, TheLeavingSledShowsItsLastColumnInColumnZero) {
    UseMarkersAt(-92);
    Tick();
    for (int y = 0; y < kBandHeight; ++y) {
        const bool sled = y >= 27 && y <= 40;
        EXPECT_EQ(PixelAt(0, y) == kSled, sled) << y;
    }
}

TEST_F(Band, ACrossingMovesOneColumnLeftATickAndStartsAgainAtTheRightEdge) {
    UseMarkers();
    // Leader x for tick k (from 1): 658, 657, ..., -95, then 658 again.
    for (int k = 1; k <= 760; ++k) {
        const int x = 658 - (k - 1) % 754;
        Tick();
        const std::set<int> columns = ProcessionColumns();
        if (x >= kBandWidth || x + 92 < 0) {
            ASSERT_TRUE(columns.empty()) << "tick " << k;
            continue;
        }
        ASSERT_FALSE(columns.empty()) << "tick " << k;
        if (x >= 0) {
            ASSERT_EQ(*columns.begin(), x) << "tick " << k;
        }
        if (x + 92 < kBandWidth) {
            ASSERT_EQ(*columns.rbegin(), x + 92) << "tick " << k;
        }
    }
}

TEST_F(Band, EachWalkerStepsThroughItsThreeFramesFromItsOwnStart) {
    UseMarkersAt(300);
    const TColor frames[] = {kFrame1, kFrame2, kFrame3};
    // Frame numbers (1 to 3) per tick, from the first tick on.
    const int leader[] = {1, 2, 3, 1, 2, 3};
    const int second[] = {3, 1, 2, 3, 1, 2};
    const int third[] = {2, 3, 1, 2, 3, 1};
    for (int k = 0; k < 6; ++k) {
        const int x = X();
        Tick();
        EXPECT_EQ(PixelAt(x + 8, 30), frames[leader[k] - 1]) << "tick " << k + 1;
        EXPECT_EQ(PixelAt(x + 38, 30), frames[second[k] - 1]) << "tick " << k + 1;
        EXPECT_EQ(PixelAt(x + 52, 30), frames[third[k] - 1]) << "tick " << k + 1;
    }
}

// What the band shows at (leader x + dx, y) on the first tick, when the
// walkers take frames 1, 3 and 2; null for the backdrop.
struct Spot {
    int dx;
    int y;
    const TColor* color;
};

TEST_F(Band, WalkersAndSledStandInTheirPlacesSledOverTheThirdWalker) {
    UseMarkersAt(300);
    Tick();
    const Spot spots[] = {
        {0, 19, nullptr},   {1, 19, &kFrame1},  {15, 41, &kFrame1}, {8, 18, nullptr},  {16, 30, nullptr},
        {29, 30, nullptr},  {30, 20, &kFrame3}, {45, 41, &kFrame3}, {46, 30, nullptr}, {47, 30, nullptr},
        {48, 20, &kFrame2}, {60, 30, &kFrame2}, {61, 27, &kFrame2}, {61, 28, &kSled},  {62, 27, &kSled},
        {63, 41, &kFrame2}, {64, 41, nullptr},  {92, 40, &kSled},   {92, 41, nullptr}, {92, 26, nullptr},
        {93, 30, nullptr},
    };
    for (const Spot& s : spots) {
        const TColor want = s.color != nullptr ? *s.color : Backdrop(300 + s.dx, s.y);
        EXPECT_EQ(PixelAt(300 + s.dx, s.y), want) << "x + " << s.dx << ", row " << s.y;
    }
}

TEST_F(Band, TheHeadBobsThroughRows21To23AndBack) {
    UseMarkers();
    // After n snowman ticks from the start, the head's top row.
    const int rows[] = {21, 22, 23, 22, 21, 22};
    for (int n = 0; n < 6; ++n) {
        Tick();
        EXPECT_EQ(HeadTop(50), rows[n]) << n << " snowman ticks";
        for (int y = rows[n]; y < rows[n] + 5; ++y) {
            EXPECT_EQ(PixelAt(50, y), kHead) << y;
        }
        EXPECT_NE(PixelAt(50, rows[n] + 5), kHead);
        EXPECT_NE(PixelAt(48, rows[n]), kHead) << "the head's pixel (0, 0)";
        EXPECT_EQ(PixelAt(49, rows[n]), kHead);
        EXPECT_EQ(PixelAt(53, rows[n] + 4), kHead);
        EXPECT_NE(PixelAt(54, rows[n] + 2), kHead);
        EXPECT_NE(PixelAt(47, rows[n] + 2), kHead);
        procession_->StepSnowman();
    }
}

TEST_F(Band, EveryTickRedrawsTheBackdropOverThePreviousFrame) {
    UseMarkersAt(300);
    Tick();
    procession_->Place(-200);  // nothing of the procession inside the band
    Tick();
    for (int y = 0; y < kBandHeight; ++y) {
        for (int x = 0; x < kBandWidth; ++x) {
            if (x >= 48 && x < 54 && y >= 20 && y < 28) {
                continue;  // the head
            }
            ASSERT_EQ(PixelAt(x, y), Backdrop(x, y)) << x << "," << y;
        }
    }
}

struct KeyCase {
    const char* what;
    int32_t x;        // ProcessionX
    int32_t phase;    // WalkerPhase1
    int32_t snowman;  // SnowmanStep
    bool head;        // look at the head, else at the leader
    int top;          // the sprite's top row on the band
};
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.what; }

class KeyPixels : public Band, public testing::WithParamInterface<KeyCase> {};

// The real sprites over the snowman's body, which the backdrop draws
// opaque: where a sprite holds the key colour, the body shows through.
TEST_P(KeyPixels, LetTheBackdropShowThrough) {
    const KeyCase& c = GetParam();
    procession_ = std::make_unique<Procession>(
        Parts(), LoadBandSprites(), BandSteps{.ProcessionX = c.x, .WalkerPhase1 = c.phase, .SnowmanStep = c.snowman});
    const TBitmap& sprite = c.head ? *procession_->Sprites().SnowmanHead : procession_->FrameForPhase(c.phase);
    const int left = c.head ? 48 : c.x;
    const int top = c.top;
    Tick();
    const TRect head{48, 22, 6, 5};  // the head's place at SnowmanStep 1
    int shownThrough = 0;
    for (int sy = 0; sy < sprite.Height(); ++sy) {
        for (int sx = 0; sx < sprite.Width(); ++sx) {
            const int x = left + sx;
            const int y = top + sy;
            if (!c.head && head.Contains(x, y)) {
                continue;  // the head is drawn last, over the leader
            }
            const TColor own = sprite.Pixel(sx, sy);
            if (own == ColorKey) {
                ASSERT_EQ(PixelAt(x, y), Backdrop(x, y)) << sx << "," << sy;
                shownThrough += Backdrop(x, y) == ColorKey ? 0 : 1;
            } else {
                ASSERT_EQ(PixelAt(x, y), own) << sx << "," << sy;
            }
        }
    }
    EXPECT_GT(shownThrough, 0) << "no key pixel lay over the body";
}

INSTANTIATE_TEST_SUITE_P(OverTheSnowman, KeyPixels,
                         testing::Values(KeyCase{"walker_frame1", 40, 0, 1, false, 19},
                                         KeyCase{"walker_frame2", 40, 1, 1, false, 19},
                                         KeyCase{"walker_frame3", 25, 2, 1, false, 19},
                                         KeyCase{"head_low", 300, 0, 2, true, 23}),
                         [](const testing::TestParamInfo<KeyCase>& p) { return std::string(p.param.what); });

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
void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.what; }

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
