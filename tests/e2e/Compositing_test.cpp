// The disk on the desktops people run, each on the test's own Xvfb with
// openbox: alone, and with a compositing manager (picom, xrender back end)
// beside it. The disk runs with no settings of the test's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <thread>

#include "assets/Resources.h"
#include "platform/Graphics.h"
#include "tests/support/Compositor.h"
#include "tests/support/DiskOnTheDesktop.h"
#include "tests/support/TestWindow.h"

namespace yb {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr test::Rgb kKey{50, 57, 71};
constexpr int kBandWidth = 658;
constexpr int kBandHeight = 42;
// Where the disk opens, on the screen.
constexpr int kLeft = 286;
constexpr int kTop = 134;

// The disk on the shared desktop, with or without a compositor; a test
// window, where one is asked for, is mapped before the disk and so lies
// beneath it.
class Desktops : public test::DiskOnTheDesktop {
protected:
    void StartAll(bool compositing, bool testWindow) {
        ASSERT_NO_FATAL_FAILURE(DiskOnTheDesktop::SetUp());
        if (compositing) {
            compositor_ = std::make_unique<test::Compositor>(*desk_);
            ASSERT_TRUE(compositor_->Ok()) << "picom never took the compositing selection";
        } else {
            ASSERT_FALSE(test::CompositorRuns(*desk_));
        }
        if (testWindow) {
            below_ = std::make_unique<test::TestWindow>(desk_->Display(), 650, 60, 300, 200);
            ASSERT_TRUE(below_->Ok());
        }
        ASSERT_NO_FATAL_FAILURE(StartDisk({}, testing::TempDir() + "yulebox-desktops.log"));
        const auto g = desk_->WindowGeometry(id_);
        ASSERT_EQ(g.x, kLeft);
        ASSERT_EQ(g.y, kTop);
        std::this_thread::sleep_for(500ms);  // let the first paint land
    }

    void TearDown() override {
        DiskOnTheDesktop::TearDown();
        below_.reset();
        compositor_.reset();
    }

    std::unique_ptr<test::Compositor> compositor_;
    std::unique_ptr<test::TestWindow> below_;
};

TEST_F(Desktops, TheCompositorKeepsCompositingWhileTheDiskRuns) {
    ASSERT_NO_FATAL_FAILURE(StartAll(true, false));
    std::this_thread::sleep_for(2s);
    // What KWin reads to turn compositing off for the whole desktop.
    const std::string bypass = desk_->Run({"xprop", "-id", id_, "_NET_WM_BYPASS_COMPOSITOR"});
    EXPECT_EQ(bypass.find("= 1"), std::string::npos) << bypass;
    EXPECT_TRUE(test::CompositorRuns(*desk_));
    EXPECT_TRUE(compositor_->Running());
}

TEST_F(Desktops, OneClickSwitchesTheTuneAfterAnotherWindowHadTheFocus) {
    ASSERT_NO_FATAL_FAILURE(StartAll(false, false));
    test::TestWindow other(desk_->Display(), 20, 20, 200, 80);
    ASSERT_TRUE(other.Ok());
    // Song 6 never starts by itself: the first tune is one of the first five.
    const int x = kLeft + 424;
    const int y = kTop + 329;
    const auto before = desk_->Shot(x, y, 169, 27);
    desk_->Click(other.Left() + 100, other.Top() + 40);
    const auto focusEnd = Clock::now() + 5s;
    while (other.Presses() == 0 && Clock::now() < focusEnd) {
        std::this_thread::sleep_for(20ms);
    }
    ASSERT_EQ(other.Presses(), 1) << "the other window never had the click";
    std::this_thread::sleep_for(300ms);
    desk_->Click(x + 20, y + 14);
    bool switched = false;
    const auto end = Clock::now() + 5s;
    while (!switched && Clock::now() < end) {
        switched = desk_->Shot(x, y, 169, 27).rgb != before.rgb;
        std::this_thread::sleep_for(50ms);
    }
    EXPECT_TRUE(switched) << "the first click on song 6 was lost";
}

// Every colour a figure of the band may show: the band's own picture, the
// walkers, the sled and the snowman's head, less the key colour.
std::set<test::Rgb> FigureColors() {
    std::set<test::Rgb> colors;
    auto add = [&](const char* name, int rows) {
        TBitmap picture;
        picture.LoadFromMemory(FindResource(name));
        for (int y = 0; y < std::min(rows, picture.Height()); ++y) {
            for (int x = 0; x < picture.Width(); ++x) {
                const TColor c = picture.Pixel(x, y);
                colors.insert(test::Rgb{c.r, c.g, c.b});
            }
        }
    };
    add("TYULEBOX_BACKGROUND", kBandHeight);
    for (const char* sprite :
         {"IDR_KALKE", "IDR_SNOGUBBEHUVUD", "IDR_TOMTESTEG1", "IDR_TOMTESTEG2", "IDR_TOMTESTEG3"}) {
        add(sprite, 1 << 15);
    }
    colors.erase(kKey);
    return colors;
}

// What captures of the band as fast as the screen can be read showed.
struct Watched {
    int frames = 0;
    int keyFrames = 0;
    long keyPixels = 0;
    int strayFrames = 0;  // with a pixel that is neither the desktop nor a figure
    long strayPixels = 0;
    std::string firstStray;  // where, and what it showed
    int groundPixels = 0;    // in the last capture
};

// Captures the band, with a strip of the desktop left of the window for
// the desktop's own colour (a compositor paints it anew), for `limit`.
Watched Watch(const test::Desktop& desk, std::chrono::milliseconds limit) {
    constexpr int kStrip = 4;
    const std::set<test::Rgb> figures = FigureColors();
    Watched w;
    const auto end = Clock::now() + limit;
    while (Clock::now() < end) {
        const auto shot = desk.Shot(kLeft - kStrip, kTop, kBandWidth + kStrip, kBandHeight);
        if (shot.width != kBandWidth + kStrip) {
            ADD_FAILURE() << "the screen could not be read";
            return w;
        }
        const test::Rgb ground = shot.At(0, 0);
        int keys = 0;
        int strays = 0;
        w.groundPixels = 0;
        for (int y = 0; y < kBandHeight; ++y) {
            for (int x = kStrip; x < kBandWidth + kStrip; ++x) {
                const test::Rgb p = shot.At(x, y);
                keys += p == kKey ? 1 : 0;
                w.groundPixels += p == ground ? 1 : 0;
                if (p != ground && p != kKey && !figures.contains(p)) {
                    if (w.firstStray.empty()) {
                        w.firstStray = "(" + std::to_string(p.r) + ", " + std::to_string(p.g) + ", " +
                                       std::to_string(p.b) + ") at " + std::to_string(x - kStrip) + ", " +
                                       std::to_string(y);
                    }
                    ++strays;
                }
            }
        }
        ++w.frames;
        w.keyFrames += keys > 0 ? 1 : 0;
        w.keyPixels += keys;
        w.strayFrames += strays > 0 ? 1 : 0;
        w.strayPixels += strays;
    }
    return w;
}

// Never a pixel of the key colour, nor one that is neither the desktop nor
// a figure, and the desktop's own colour wherever the band is see-through.
void ExpectSeeThrough(const Watched& w) {
    EXPECT_EQ(w.keyPixels, 0) << "in " << w.keyFrames << " of " << w.frames << " captures";
    EXPECT_EQ(w.strayPixels, 0) << "in " << w.strayFrames << " of " << w.frames << " captures, the first "
                                << w.firstStray;
    EXPECT_GT(w.groundPixels, 20000) << "the band is not see-through";
    EXPECT_GT(w.frames, 20);
}

struct SeeThroughCase {
    const char* what;
    bool compositing;
};
void PrintTo(const SeeThroughCase& c, std::ostream* os) { *os << c.what; }

class SeeThrough : public Desktops, public testing::WithParamInterface<SeeThroughCase> {};

// For 30 s while the procession walks: only the desktop and the figures,
// at every band tick too.
TEST_P(SeeThrough, TheBandShowsOnlyTheDesktopAndTheFigures) {
    ASSERT_NO_FATAL_FAILURE(StartAll(GetParam().compositing, false));
    const Watched w = Watch(*desk_, 30s);
    std::printf("%d captures of the band in 30 s, %d with the key colour (%ld pixels), %d with others (%ld pixels)\n",
                w.frames, w.keyFrames, w.keyPixels, w.strayFrames, w.strayPixels);
    ExpectSeeThrough(w);
    EXPECT_GT(w.frames, 100);
    EXPECT_TRUE(app_->Running());
}

// The disk takes its see-through pixels from alpha to the shape and back
// as the compositor goes and comes while it runs; a look a second, so each
// change is given a moment before the band is judged.
TEST_F(Desktops, TheBandStaysSeeThroughAsTheCompositorGoesAndComes) {
    ASSERT_NO_FATAL_FAILURE(StartAll(true, false));
    for (const bool compositing : {true, false, true}) {
        SCOPED_TRACE(compositing ? "with picom" : "without");
        if (compositing && !compositor_) {
            compositor_ = std::make_unique<test::Compositor>(*desk_);
            ASSERT_TRUE(compositor_->Ok());
        } else if (!compositing) {
            compositor_.reset();
        }
        std::this_thread::sleep_for(2s);
        ExpectSeeThrough(Watch(*desk_, 5s));
    }
    EXPECT_TRUE(app_->Running());
}

// A click on a see-through spot of the band reaches the window beneath it;
// one on the window's opaque face does not.
TEST_P(SeeThrough, AClickInTheBandReachesTheWindowBeneath) {
    ASSERT_NO_FATAL_FAILURE(StartAll(GetParam().compositing, true));
    TBitmap background;
    background.LoadFromMemory(FindResource("TYULEBOX_BACKGROUND"));
    // Row 5 of the band: above where the figures and the snowman stand.
    const int bandX = below_->Left() + 100 - kLeft;
    ASSERT_EQ(background.Pixel(bandX, 5), (TColor{50, 57, 71}));
    ASSERT_LT(below_->Top(), kTop + 5);
    // The face first, as a click on the window beneath raises it: on the
    // first song's button, where a press starts no move of the window.
    ASSERT_LT(below_->Left(), kLeft + 500);
    ASSERT_GT(below_->Top() + 200, kTop + 115);
    desk_->Click(kLeft + 500, kTop + 115);
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(below_->Presses(), 0) << "a click on the disk's face went through it";
    desk_->Click(kLeft + bandX, kTop + 5);
    const auto end = Clock::now() + 5s;
    while (below_->Presses() == 0 && Clock::now() < end) {
        std::this_thread::sleep_for(20ms);
    }
    EXPECT_EQ(below_->Presses(), 1) << "the click in the band did not reach the window beneath";
}

INSTANTIATE_TEST_SUITE_P(OnEachDesktop, SeeThrough,
                         testing::Values(SeeThroughCase{"openbox", false}, SeeThroughCase{"openbox_picom", true}),
                         [](const testing::TestParamInfo<SeeThroughCase>& p) { return std::string(p.param.what); });

}  // namespace
}  // namespace yb
