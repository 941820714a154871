// The disk on the desktops people run, each on the test's own Xvfb with
// openbox: alone, and with a compositing manager (picom, xrender back end)
// beside it. The disk runs with no settings of the test's own.
#include <gtest/gtest.h>

#include <thread>

#include "tests/support/Compositor.h"
#include "tests/support/DiskOnTheDesktop.h"
#include "tests/support/TestWindow.h"

namespace yb {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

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
            below_ = std::make_unique<test::TestWindow>(desk_->Display(), 400, 60, 300, 200);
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

}  // namespace
}  // namespace yb
