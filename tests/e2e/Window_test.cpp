// The disk on a real X server with a real window manager, driven as a
// person would: look at it, drag it, click it.
#include <gtest/gtest.h>

#include <signal.h>

#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "assets/Resources.h"
#include "platform/Graphics.h"
#include "tests/support/DiskOnTheDesktop.h"
#include "tests/support/Files.h"
#include "tests/support/Touchpad.h"

namespace yb {
namespace {

using namespace std::chrono_literals;
using test::Desktop;

constexpr test::Rgb kWhite{255, 255, 255};
constexpr TColor kKey{50, 57, 71};

class OnTheDesktop : public test::DiskOnTheDesktop {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(DiskOnTheDesktop::SetUp());
        ASSERT_NO_FATAL_FAILURE(StartDisk({{"SDL_AUDIODRIVER", "dummy"}}, testing::TempDir() + "yulebox-desktop.log"));
        std::this_thread::sleep_for(300ms);  // let the first paint land
    }

    Desktop::Geometry Where() const { return desk_->WindowGeometry(id_); }

    // The id of the top-level window under the pointer at (x, y).
    std::string WindowUnder(int x, int y) const { return desk_->WindowAt(x, y); }
};

TEST_F(OnTheDesktop, OpensAtItsPlaceWithItsSizeAndTitle) {
    const auto g = Where();
    EXPECT_EQ(g.x, 286);
    EXPECT_EQ(g.y, 134);
    EXPECT_EQ(g.width, 658);
    EXPECT_EQ(g.height, 655);
    EXPECT_NE(desk_->Run({"xdotool", "getwindowname", id_}).find("Kvarlo - Yulebox 2004"), std::string::npos);
}

// A dock or task bar ties the window to the menu's entry by its WM_CLASS and
// shows the icon at whatever size it draws.
TEST_F(OnTheDesktop, TheDockTiesTheWindowToItsDesktopEntryAndFindsEveryIconSize) {
    const std::string entry = test::ReadText(std::string(YB_SOURCE_ROOT) + "/assets/yulebox.desktop");
    const std::string key = "\nStartupWMClass=";
    const size_t at = entry.find(key);
    ASSERT_NE(at, std::string::npos) << entry;
    const std::string startupClass = entry.substr(at + key.size(), entry.find('\n', at + 1) - at - key.size());
    EXPECT_EQ(desk_->Run({"xprop", "-id", id_, "WM_CLASS"}),
              "WM_CLASS(STRING) = \"yulebox\", \"" + startupClass + "\"\n");

    std::vector<std::string> sizes;
    const std::string icons = desk_->Run({"xprop", "-len", "1000000", "-id", id_, "_NET_WM_ICON"});
    for (size_t icon = icons.find("Icon ("); icon != std::string::npos; icon = icons.find("Icon (", icon + 1)) {
        sizes.push_back(icons.substr(icon + 6, icons.find(')', icon) - icon - 6));
    }
    const std::vector<std::string> want{"32 x 32", "16 x 16",   "24 x 24",  "48 x 48",
                                        "64 x 64", "128 x 128", "256 x 256"};
    EXPECT_EQ(sizes, want);
}

TEST_F(OnTheDesktop, TheDesktopShowsThroughTheKeyColorAndNowhereBelowTheBand) {
    TBitmap background;
    background.LoadFromMemory(FindResource("TYULEBOX_BACKGROUND"));
    const auto g = Where();
    const auto shot = desk_->Shot();
    ASSERT_GT(shot.width, 0);
    // The snowman's head and the procession stand on the band: leave out
    // the head's place and, from row 19 down, the columns from the
    // procession's leader on.
    const TRect head{48, 20, 6, 8};
    int procession = 658;
    for (int x = 90; x < 658 && procession == 658; ++x) {
        for (int y = 19; y < 42; ++y) {
            if (shot.At(g.x + x, g.y + y) != kWhite) {
                procession = x;
                break;
            }
        }
    }
    int seeThrough = 0;
    for (int y = 0; y < 42; ++y) {
        for (int x = 0; x < 658; ++x) {
            const bool figure = head.Contains(x, y) || (y >= 19 && x >= procession);
            if (background.Pixel(x, y) == kKey && !figure) {
                ASSERT_EQ(shot.At(g.x + x, g.y + y), kWhite) << x << "," << y;
                ++seeThrough;
            }
        }
    }
    EXPECT_GT(seeThrough, 20000);
    // From row 42 down the window is opaque: wherever no control covers
    // the background, the screen shows the background picture itself.
    const TRect covered[] = {{420, 100, 180, 260}, {25, 44, 605, 24},  {144, 174, 15, 16},
                             {56, 257, 13, 14},    {330, 335, 23, 24}, {4, 616, 649, 32}};
    for (int y = 42; y < 655; ++y) {
        for (int x = 0; x < 658; ++x) {
            bool skip = false;
            for (const TRect& r : covered) {
                skip = skip || r.Contains(x, y);
            }
            if (skip) {
                continue;
            }
            const TColor want = background.Pixel(x, y);
            ASSERT_EQ(shot.At(g.x + x, g.y + y), (test::Rgb{want.r, want.g, want.b})) << x << "," << y;
        }
    }
}

TEST_F(OnTheDesktop, ClicksFallThroughOnlyWhereTheWindowIsSeeThrough) {
    TBitmap background;
    background.LoadFromMemory(FindResource("TYULEBOX_BACKGROUND"));
    ASSERT_EQ(background.Pixel(300, 10), kKey);
    const auto g = Where();
    // The window manager's frame may stand in for the window itself, so
    // compare with what lies under an opaque spot.
    const std::string ours = WindowUnder(g.x + 300, g.y + 100);
    const std::string rootId = desk_->RootWindowId();
    EXPECT_NE(ours, rootId);
    EXPECT_EQ(WindowUnder(g.x + 300, g.y + 10), rootId);
}

struct DragCase {
    const char* what;
    int x, y;    // where the press lands, client coordinates
    int dx, dy;  // how far the mouse moves while held
    int button;
    bool moves;
};
void PrintTo(const DragCase& c, std::ostream* os) { *os << c.what; }

class Dragging : public OnTheDesktop, public testing::WithParamInterface<DragCase> {};

TEST_P(Dragging, MovesTheWindowOnlyFromTheBackgroundTitleAndScroller) {
    const DragCase& c = GetParam();
    const auto before = Where();
    desk_->Drag(before.x + c.x, before.y + c.y, before.x + c.x + c.dx, before.y + c.y + c.dy, c.button);
    std::this_thread::sleep_for(200ms);
    const auto after = Where();
    if (c.moves) {
        EXPECT_EQ(after.x, before.x + c.dx);
        EXPECT_EQ(after.y, before.y + c.dy);
    } else {
        EXPECT_EQ(after.x, before.x);
        EXPECT_EQ(after.y, before.y);
    }
    EXPECT_TRUE(app_->Running()) << "the drag must not close the window";
}

INSTANTIATE_TEST_SUITE_P(FromEachPlace, Dragging,
                         testing::Values(DragCase{"background", 200, 450, 60, 40, 1, true},
                                         DragCase{"title", 35, 52, -50, 30, 1, true},
                                         DragCase{"scroller", 300, 630, 40, -60, 1, true},
                                         DragCase{"songbutton", 500, 115, 60, 40, 1, false},
                                         DragCase{"closespot", 638, 50, 60, 40, 1, false},
                                         DragCase{"topband", 52, 35, 60, 40, 1, false},
                                         DragCase{"nomovement", 200, 450, 0, 0, 1, false},
                                         DragCase{"rightbutton", 200, 450, 60, 40, 3, false}),
                         [](const testing::TestParamInfo<DragCase>& p) { return std::string(p.param.what); });

struct TapCase {
    const char* what;
    int x, y;  // where the tap lands, client coordinates
};
void PrintTo(const TapCase& c, std::ostream* os) { *os << c.what; }

class Tapping : public OnTheDesktop, public testing::WithParamInterface<TapCase> {
protected:
    // Whether button `n` shows pressed, looked at for up to three seconds.
    bool ShowsPressedSoon(int n) const {
        TBitmap down;
        down.LoadFromMemory(FindResource("TYULEBOX_SONGDOWN"));
        const TColor want = down.Pixel(80, 0);  // the top edge, above the caption
        for (int i = 0; i < 30; ++i) {
            const auto g = Where();
            if (desk_->Shot().At(g.x + 424 + 80, g.y + 104 + 45 * (n - 1)) == test::Rgb{want.r, want.g, want.b}) {
                return true;
            }
            std::this_thread::sleep_for(100ms);
        }
        return false;
    }
};

// A touchpad's tap sends the press and the release together. On a spot
// that drags the window it is a click like any other: the window stays
// put as the pointer goes on moving, and the next click is heard.
TEST_P(Tapping, LeavesTheWindowWhereItIsAndTheNextClickIsHeard) {
    const TapCase& c = GetParam();
    const auto before = Where();
    ASSERT_TRUE(test::Tap(desk_->Display(), before.x + c.x, before.y + c.y));
    std::this_thread::sleep_for(300ms);
    for (int step = 1; step <= 6; ++step) {
        desk_->MoveMouse(before.x + c.x + 25 * step, before.y + c.y - 15 * step);
        std::this_thread::sleep_for(30ms);
    }
    std::this_thread::sleep_for(300ms);
    const auto after = Where();
    EXPECT_EQ(after.x, before.x);
    EXPECT_EQ(after.y, before.y);
    // The first tune is one of the first five, so song 6 is a switch.
    desk_->Click(after.x + 430, after.y + 104 + 45 * 5 + 14);
    EXPECT_TRUE(ShowsPressedSoon(6)) << "the click after the tap was not heard";
    EXPECT_EQ(Where().x, after.x) << "the click moved the window";
}

INSTANTIATE_TEST_SUITE_P(OnEachDraggingPlace, Tapping,
                         testing::Values(TapCase{"background", 200, 450}, TapCase{"title", 35, 52},
                                         TapCase{"scroller", 300, 630}),
                         [](const testing::TestParamInfo<TapCase>& p) { return std::string(p.param.what); });

// The window manager puts the window somewhere of its own: openbox's edge
// resistance holds it at the screen's corner when a drag would take it
// past. The next drag starts from where the window really is.
TEST_F(OnTheDesktop, ADragAfterTheWindowManagerSnappedItMovesItByExactlyTheDrag) {
    const auto start = Where();
    desk_->Drag(start.x + 200, start.y + 450, 200 - 10, 450 - 10);
    std::this_thread::sleep_for(200ms);
    const auto snapped = Where();
    ASSERT_EQ(snapped.x, 0) << "openbox holds the window at the screen's edge";
    ASSERT_EQ(snapped.y, 0);
    for (const auto& [dx, dy] : {std::pair{0, 100}, std::pair{60, -40}}) {
        const auto before = Where();
        desk_->Drag(before.x + 200, before.y + 450, before.x + 200 + dx, before.y + 450 + dy);
        std::this_thread::sleep_for(200ms);
        const auto after = Where();
        EXPECT_EQ(after.x, before.x + dx);
        EXPECT_EQ(after.y, before.y + dy);
    }
}

// The scroller's row as the screen shows it: 649 x 32 pixels.
struct ScrollRow {
    std::vector<test::Rgb> px;
    const test::Rgb& At(int x, int y) const { return px[static_cast<size_t>(y * 649 + x)]; }
    bool ColumnBlack(int x) const {
        for (int y = 0; y < 32; ++y) {
            if (!(At(x, y) == test::Rgb{})) {
                return false;
            }
        }
        return true;
    }
};

ScrollRow ScrollerOnScreen(const Desktop& desk, const Desktop::Geometry& g) {
    const auto shot = desk.Shot();
    ScrollRow row;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 649; ++x) {
            row.px.push_back(shot.width > 0 ? shot.At(g.x + 4 + x, g.y + 616 + y) : test::Rgb{});
        }
    }
    return row;
}

// Whether the 32 x 32 square of `row` at `left` is cell `cell` of the font.
bool IsFontCell(const ScrollRow& row, int left, const TBitmap& font, int cell) {
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const TColor f = font.Pixel(cell * 32 + x, y);
            if (!(row.At(left + x, y) == test::Rgb{f.r, f.g, f.b})) {
                return false;
            }
        }
    }
    return true;
}

// Whether, at one of the four offsets, every whole cell is a font cell or
// black (the font's black cells are black too).
bool WholeCellsAreFontCells(const ScrollRow& row, const TBitmap& font) {
    for (int offset : {0, 8, 16, 24}) {
        bool all = true;
        for (int left = (32 - offset) % 32; left + 32 <= 649 && all; left += 32) {
            bool found = false;
            for (int cell = 0; cell < 64 && !found; ++cell) {
                found = IsFontCell(row, left, font, cell);
            }
            all = found;
        }
        if (all) {
            return true;
        }
    }
    return false;
}

// How far `later` has moved left of `earlier`: the smallest shift under
// which the two agree on at least 160 columns that are not all black, or -1.
// The last column is left out: at offset 24 it shows the strip's
// never-drawn column, black even where the next character will stand.
int ShiftLeft(const ScrollRow& earlier, const ScrollRow& later) {
    for (int shift = 0; shift + 160 <= 648; ++shift) {
        bool same = true;
        int lit = 0;
        for (int x = 0; x + shift < 648 && same; ++x) {
            for (int y = 0; y < 32 && same; ++y) {
                same = later.At(x, y) == earlier.At(x + shift, y);
            }
            lit += earlier.ColumnBlack(x + shift) ? 0 : 1;
        }
        if (same && lit >= 16) {
            return shift;
        }
    }
    return -1;
}

TEST_F(OnTheDesktop, TheScrollerMovesLeftInWholeStepsOf8ShowingOnlyFontCells) {
    TBitmap font;
    font.LoadFromMemory(FindResource("TYULEBOX_SCROLLTEXT"));
    const auto g = Where();
    // The first tick comes a second after start; wait for a row lit on at
    // least the 16 columns that ShiftLeft needs to judge a move (the first
    // character enters 8 columns a tick, and the last column is left out).
    ScrollRow first;
    const auto end = std::chrono::steady_clock::now() + 20s;
    bool lit = false;
    auto firstAsked = std::chrono::steady_clock::now();
    while (!lit && std::chrono::steady_clock::now() < end) {
        firstAsked = std::chrono::steady_clock::now();
        first = ScrollerOnScreen(*desk_, g);
        int litColumns = 0;
        for (int x = 0; x < 648; ++x) {
            litColumns += first.ColumnBlack(x) ? 0 : 1;
        }
        lit = litColumns >= 16;
    }
    ASSERT_TRUE(lit) << "the scroller never drew";
    EXPECT_TRUE(WholeCellsAreFontCells(first, font));
    // Take the row again until it has moved; it never moves right. Two
    // looks more than 3 s apart (a busy machine) may be more than 488 px
    // apart, past what ShiftLeft can match: such a pair starts afresh.
    int moved = 0;
    const auto moveEnd = std::chrono::steady_clock::now() + 30s;
    while (moved == 0 && std::chrono::steady_clock::now() < moveEnd) {
        const auto asked = std::chrono::steady_clock::now();
        const ScrollRow next = ScrollerOnScreen(*desk_, g);
        EXPECT_TRUE(WholeCellsAreFontCells(next, font));
        if (std::chrono::steady_clock::now() - firstAsked > 3s) {
            first = next;
            firstAsked = asked;
            continue;
        }
        moved = ShiftLeft(first, next);
        ASSERT_GE(moved, 0) << "the row changed other than by a move to the left";
    }
    EXPECT_GT(moved, 0);
    EXPECT_EQ(moved % 8, 0) << moved;
}

TEST_F(OnTheDesktop, TheCloseSpotEndsTheProgramWithStatusZero) {
    const auto g = Where();
    desk_->Click(g.x + 640, g.y + 52);
    EXPECT_EQ(app_->WaitExit(10s), 0) << app_->Log();
}

TEST(WithoutAWindowManager, TheProgramMovesTheWindowItself) {
    Desktop bare(false);
    ASSERT_TRUE(bare.Ok());
    auto env = bare.Env();
    env["SDL_AUDIODRIVER"] = "dummy";
    test::Child app({YULEBOX_EXE}, env, testing::TempDir() + "yulebox-bare.log");
    const std::string id = bare.FindWindow("Kvarlo - Yulebox 2004", 30s);
    ASSERT_FALSE(id.empty()) << app.Log();
    std::this_thread::sleep_for(300ms);
    // Each move of the window waits on the X server, so the window may
    // still be catching up with the mouse when the button comes up.
    auto settled = [&] {
        auto g = bare.WindowGeometry(id);
        for (int i = 0; i < 40; ++i) {
            std::this_thread::sleep_for(50ms);
            const auto next = bare.WindowGeometry(id);
            if (next.x == g.x && next.y == g.y) {
                break;
            }
            g = next;
        }
        return g;
    };
    const auto before = settled();
    bare.Drag(before.x + 200, before.y + 450, before.x + 260, before.y + 490);
    const auto after = settled();
    EXPECT_EQ(after.x, before.x + 60);
    EXPECT_EQ(after.y, before.y + 40);
    bare.Drag(after.x + 500, after.y + 115, after.x + 560, after.y + 155);
    EXPECT_EQ(settled().x, after.x) << "not from a song button";
}

// The window manager ends while the disk runs, its frame going with it:
// the disk, which shapes that frame along with its window, plays on, and
// its band stays see-through.
TEST(WindowManagerEnds, TheDiskGoesOnWithoutItsFrame) {
    Desktop desk;
    ASSERT_TRUE(desk.Ok());
    auto env = desk.Env();
    env["SDL_AUDIODRIVER"] = "dummy";
    test::Child app({YULEBOX_EXE}, env, testing::TempDir() + "yulebox-wm-ends.log");
    const std::string id = desk.FindWindow("Kvarlo - Yulebox 2004", 30s);
    ASSERT_FALSE(id.empty()) << app.Log();
    // A few band ticks in the frame, for the disk to have shaped it.
    std::this_thread::sleep_for(1500ms);
    ASSERT_EQ(kill(desk.WindowManagerPid(), SIGTERM), 0);
    // Long enough for the disk to shape the gone frame more than once.
    std::this_thread::sleep_for(3s);
    EXPECT_TRUE(app.Running()) << app.Log();
    const auto g = desk.WindowGeometry(id);
    const auto shot = desk.Shot(g.x, g.y, 658, 10);
    ASSERT_EQ(shot.width, 658);
    TBitmap background;
    background.LoadFromMemory(FindResource("TYULEBOX_BACKGROUND"));
    int seeThrough = 0;
    for (int x = 0; x < 658; ++x) {
        seeThrough += background.Pixel(x, 5) == kKey && shot.At(x, 5) == kWhite ? 1 : 0;
    }
    EXPECT_GT(seeThrough, 300);
}

// Started with its standard streams closed, as a launcher may start it,
// and with a line to say on stderr (no sound system to play through): the
// line must not go into the X connection or anywhere else the disk opened.
TEST(StartUp, WithItsStandardStreamsClosedTheCloseSpotEndsItWithStatusZero) {
    Desktop& desk = test::SharedDesktop();
    ASSERT_TRUE(desk.Ok());
    const test::TempDir home("yulebox-closed");
    test::WriteFile(home.Path() / ".asoundrc", "pcm.!default { type pulse server \"unix:/nonexistent\" }\n");
    auto env = desk.Env();
    env["PULSE_SERVER"] = "unix:/nonexistent";
    env["HOME"] = home.Path().string();
    env["SDL_VIDEODRIVER"] = "x11";
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        test::Child app({YULEBOX_EXE}, env, test::Child::ClosedStreams{}, {"SDL_AUDIODRIVER"});
        const std::string id = desk.FindWindow("Kvarlo - Yulebox 2004", 30s);
        ASSERT_FALSE(id.empty());
        std::this_thread::sleep_for(500ms);
        const auto g = desk.WindowGeometry(id);
        desk.Click(g.x + 640, g.y + 52);
        EXPECT_EQ(app.WaitExit(10s), 0);
    }
}

// Started as a user would start it where there is no display: no SDL
// setting of the tests' own, and no display, or one that nobody serves.
// SDL must not fall back to a window nobody sees with the music playing.
TEST(StartUp, WithoutADisplayFailsWithStatusOneAndSaysWhy) {
    struct Case {
        const char* what;
        std::map<std::string, std::string> env;
    };
    const Case cases[] = {
        {"no DISPLAY", {}},
        {"a DISPLAY nobody serves", {{"DISPLAY", ":31999"}}},
        {"x11 asked for, nobody serving", {{"DISPLAY", ":31999"}, {"SDL_VIDEODRIVER", "x11"}}},
    };
    const std::vector<std::string> users{"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "SDL_AUDIODRIVER"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string log = testing::TempDir() + "yulebox-nodisplay.log";
        test::Child app({YULEBOX_EXE}, c.env, log, users);
        EXPECT_EQ(app.WaitExit(20s), 1);
        EXPECT_EQ(app.Log().rfind("Kvarlo - Yulebox 2004: ", 0), 0u) << app.Log();
    }
}

}  // namespace
}  // namespace yb
