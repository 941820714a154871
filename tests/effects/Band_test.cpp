// The top band as the 100 ms and 500 ms ticks draw it, read back pixel by
// pixel from a window of the band's width with the disk's backdrop (SDL's
// dummy video driver, no display).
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

}  // namespace
}  // namespace yb
