// The disk on a real X server with a window manager and a white desktop,
// watched as a person would: the procession crosses the band on the
// desktop, the snowman's head bobs, the ornaments light in turn, and the
// band takes clicks only where a figure stands.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "assets/Resources.h"
#include "platform/Graphics.h"
#include "tests/support/DiskOnTheDesktop.h"

namespace yb {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using test::Desktop;

constexpr test::Rgb kWhite{255, 255, 255};

class Procession : public test::DiskOnTheDesktop {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(DiskOnTheDesktop::SetUp());
        ASSERT_NO_FATAL_FAILURE(
            StartDisk({{"SDL_AUDIODRIVER", "dummy"}}, testing::TempDir() + "yulebox-procession.log"));
        where_ = desk_->WindowGeometry(id_);
    }

    // A part of the window's area of the screen, in client coordinates;
    // by default all of it.
    test::Screenshot Shot(int left = 0, int top = 0, int width = 658, int height = 655) const {
        return desk_->Shot(where_.x + left, where_.y + top, width, height);
    }

    // The leftmost column right of the snowman where a walker's cap or
    // coat shows in rows 19 to 26 (above the sled), or -1.
    static int LeaderColumn(const test::Screenshot& s) {
        for (int x = 90; x < 658; ++x) {
            for (int y = 19; y <= 26; ++y) {
                if (s.At(x, y) != kWhite) {
                    return x;
                }
            }
        }
        return -1;
    }

    // Whether a walker's cap shows in rows 15 to 23 on either side of the
    // snowman and its arms (columns 0 to 35 and 66 to 140). The walkers
    // stand 30 and 18 columns apart, so while any figure passes the head at
    // least one cap shows there, and a look down column 50 could meet a
    // figure, not the head.
    static bool ProcessionNearTheHead(const test::Screenshot& s) {
        for (int y = 15; y <= 23; ++y) {
            for (int x = 0; x <= 140; ++x) {
                if ((x < 36 || x > 65) && s.At(x, y) != kWhite) {
                    return true;
                }
            }
        }
        return false;
    }

    // The id of the top-level window under the pointer at band (x, y).
    std::string WindowUnder(int x, int y) const { return desk_->WindowAt(where_.x + x, where_.y + y); }

    Desktop::Geometry where_;
};

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

TEST_F(Procession, CrossesTheBandOnTheDesktopLeftwardsOnePixelATick) {
    // Wait until the leader is well inside the band.
    int first = -1;
    Clock::time_point firstBefore;
    Clock::time_point firstAfter;
    const auto deadline = Clock::now() + 30s;
    while (Clock::now() < deadline) {
        firstBefore = Clock::now();
        const auto shot = Shot();
        firstAfter = Clock::now();
        ASSERT_GT(shot.width, 0);
        first = LeaderColumn(shot);
        if (first >= 0 && first < 630) {
            break;
        }
        std::this_thread::sleep_for(200ms);
    }
    ASSERT_GE(first, 0) << "no walker ever showed in the band";
    std::this_thread::sleep_for(3s);
    const auto secondBefore = Clock::now();
    const auto shot = Shot();
    const auto secondAfter = Clock::now();
    const int second = LeaderColumn(shot);
    ASSERT_GE(second, 0);
    const int moved = first - second;
    const double longest = Ms(secondAfter - firstBefore);
    const double shortest = Ms(secondBefore - firstAfter);
    std::printf("leader moved %d px in %.0f to %.0f ms\n", moved, shortest, longest);
    // One pixel a 100 ms tick; the walk's frames differ by a column or two
    // at their left edge. Ticks a busy machine misses are not made up.
    EXPECT_LE(moved, static_cast<int>(longest / 100) + 2);
    EXPECT_GE(moved, static_cast<int>(shortest / 100 / 3) - 2);
    EXPECT_GT(moved, 0);
}

TEST_F(Procession, TheSnowmansHeadBobsThroughThreeRows) {
    std::set<int> tops;
    const auto deadline = Clock::now() + 40s;
    while (tops.size() < 3 && Clock::now() < deadline) {
        const auto shot = Shot();
        ASSERT_GT(shot.width, 0);
        if (ProcessionNearTheHead(shot)) {
            std::this_thread::sleep_for(100ms);
            continue;
        }
        // Row 26 is the top of the snowman's body: seen there, the head is
        // not on the screen yet (before the band's first tick).
        for (int y = 15; y < 26; ++y) {
            if (shot.At(50, y) != kWhite) {
                tops.insert(y);
                break;
            }
        }
        std::this_thread::sleep_for(100ms);
    }
    EXPECT_EQ(tops, (std::set<int>{21, 22, 23}));
}

TEST_F(Procession, OrnamentsLightOneAtATimeKula2Kula3Kula1) {
    TBitmap background;
    background.LoadFromMemory(FindResource("TYULEBOX_BACKGROUND"));
    struct Sparkle {
        int x, y;
        test::Rgb lit;
    };
    // For each ornament, a pixel where its picture differs from the
    // background beneath: lit when the screen shows the picture's colour.
    const char* pictures[] = {"TYULEBOX_KULA1", "TYULEBOX_KULA2", "TYULEBOX_KULA3"};
    const int places[3][2] = {{144, 174}, {56, 257}, {330, 335}};
    std::vector<Sparkle> sparkles;
    for (int i = 0; i < 3; ++i) {
        TBitmap kula;
        kula.LoadFromMemory(FindResource(pictures[i]));
        bool found = false;
        for (int y = 0; y < kula.Height() && !found; ++y) {
            for (int x = 0; x < kula.Width() && !found; ++x) {
                const TColor own = kula.Pixel(x, y);
                const int sx = places[i][0] + x;
                const int sy = places[i][1] + y;
                if (own != background.Pixel(sx, sy)) {
                    sparkles.push_back(Sparkle{sx, sy, test::Rgb{own.r, own.g, own.b}});
                    found = true;
                }
            }
        }
        ASSERT_TRUE(found) << pictures[i];
    }
    // Which ornament shows (1 to 3, 0 for none) at each look. Each lights
    // for 700 ms, so from one lit ornament to the next no other can have
    // lit unseen while the looks between them came less than 600 ms apart;
    // only such pairs are judged, as a busy machine may look more slowly.
    const auto deadline = Clock::now() + 60s;
    int judged = 0;
    int lastLit = 0;
    Clock::time_point lastLook{};
    bool unbroken = false;  // no long gap since the last lit ornament
    bool opening = true;
    while (judged < 4 && Clock::now() < deadline) {
        // Only the part with the ornaments, to look often.
        const auto shot = Shot(56, 174, 298, 186);
        const auto at = Clock::now();
        ASSERT_GT(shot.width, 0);
        int lit = 0;
        int count = 0;
        for (int i = 0; i < 3; ++i) {
            if (shot.At(sparkles[i].x - 56, sparkles[i].y - 174) == sparkles[i].lit) {
                lit = i + 1;
                ++count;
            }
        }
        if (count == 3 && opening) {
            continue;  // as the window opens, before the first tick
        }
        opening = false;
        ASSERT_LE(count, 1) << "ornaments lit at once";
        unbroken = unbroken && at - lastLook < 600ms;
        lastLook = at;
        if (lit == 0 || lit == lastLit) {
            continue;
        }
        if (unbroken && lastLit != 0) {
            const int next[] = {0, 2, 3, 1};  // after Kula1 comes Kula2, and so on
            EXPECT_EQ(lit, next[lastLit]) << "after Kula" << lastLit;
            ++judged;
        }
        std::printf("Kula%d lit after Kula%d%s\n", lit, lastLit, unbroken ? "" : " (not judged)");
        lastLit = lit;
        unbroken = true;
    }
    EXPECT_GE(judged, 2) << "too few changes seen from close enough looks";
}

TEST_F(Procession, AClickOnAWalkerReachesTheWindowAndBesideItTheDesktop) {
    // The window manager's frame may stand in for the window itself, so
    // compare with what lies under an opaque spot of the window.
    const std::string ours = WindowUnder(300, 100);
    const std::string root = desk_->RootWindowId();
    ASSERT_NE(ours, root);
    // The walkers move a pixel a tick, so aim at the inside of a coat (row
    // 30) and try again if the figure moved off the spot.
    bool hit = false;
    const auto deadline = Clock::now() + 30s;
    while (!hit && Clock::now() < deadline) {
        const auto shot = Shot();
        ASSERT_GT(shot.width, 0);
        const int leader = LeaderColumn(shot);
        if (leader < 0 || leader > 600) {
            std::this_thread::sleep_for(200ms);
            continue;
        }
        int x = leader - 4;
        while (x < leader + 16 && shot.At(x, 30) == kWhite) {
            ++x;
        }
        hit = WindowUnder(x + 1, 30) == ours;
    }
    EXPECT_TRUE(hit) << "no click on a walker reached the window";
    // Beside the leader, in front of it, the band is see-through.
    const int leader = LeaderColumn(Shot());
    ASSERT_GT(leader, 100);
    EXPECT_EQ(WindowUnder(leader - 15, 30), root);
    EXPECT_EQ(WindowUnder(leader - 15, 22), root);
}

// A lit ornament is a control of its own and holds a press; blinked off,
// the press lands on the background, which moves the window.
TEST_F(Procession, APressOnAnOrnamentMovesTheWindowOnlyWhileItIsBlinkedOff) {
    TBitmap kula;
    kula.LoadFromMemory(FindResource("TYULEBOX_KULA1"));
    TBitmap background;
    background.LoadFromMemory(FindResource("TYULEBOX_BACKGROUND"));
    // Kula1 stands at (144, 174); its sparkle is a pixel where it differs
    // from the background beneath.
    int sx = -1;
    int sy = -1;
    for (int y = 0; y < kula.Height() && sx < 0; ++y) {
        for (int x = 0; x < kula.Width() && sx < 0; ++x) {
            if (kula.Pixel(x, y) != background.Pixel(144 + x, 174 + y)) {
                sx = x;
                sy = y;
            }
        }
    }
    ASSERT_GE(sx, 0);
    const TColor sparkle = kula.Pixel(sx, sy);
    auto lit = [&] {
        const auto shot = Shot(144 + sx, 174 + sy, 1, 1);
        return shot.width == 1 && shot.At(0, 0) == test::Rgb{sparkle.r, sparkle.g, sparkle.b};
    };
    for (const bool whileLit : {true, false}) {
        SCOPED_TRACE(whileLit ? "lit" : "blinked off");
        bool pressed = false;
        // Only the press itself lies between the two looks, so that a busy
        // machine still fits it into the ornament's 700 ms.
        where_ = desk_->WindowGeometry(id_);
        desk_->MoveMouse(where_.x + 151, where_.y + 181);
        const auto deadline = Clock::now() + 40s;
        while (!pressed && Clock::now() < deadline) {
            if (lit() != whileLit) {
                std::this_thread::sleep_for(20ms);
                continue;
            }
            desk_->Press(1);
            // The ornament changes every 700 ms or more: as it was before
            // and after the press, so it was at the press.
            pressed = lit() == whileLit;
            if (!pressed) {
                desk_->Release(1);
            }
        }
        ASSERT_TRUE(pressed) << "never caught the ornament " << (whileLit ? "lit" : "off");
        for (int i = 1; i <= 10; ++i) {
            desk_->MoveMouse(where_.x + 151 + 6 * i, where_.y + 181 + 4 * i);
            std::this_thread::sleep_for(20ms);
        }
        desk_->Release(1);
        std::this_thread::sleep_for(300ms);
        const auto after = desk_->WindowGeometry(id_);
        EXPECT_EQ(after.x - where_.x, whileLit ? 0 : 60);
        EXPECT_EQ(after.y - where_.y, whileLit ? 0 : 40);
    }
}

}  // namespace
}  // namespace yb
