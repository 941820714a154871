// The disk in the sessions people really run: started beside its window
// manager at login, ended by the signals a session's end sends, with no
// session bus, and with the sound libraries' trouble kept off its stderr.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "tests/support/Desktop.h"
#include "tests/support/Files.h"
#include "tests/support/LateWindowManager.h"
#include "tests/support/PulseServer.h"

namespace yb {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr const char* kTitle = "Kvarlo - Yulebox 2004";

// Waits up to `limit` for the child's exit; the status, or -1, and how long
// the wait took.
int TimedExit(test::Child& app, std::chrono::milliseconds limit, Clock::duration& took) {
    const auto from = Clock::now();
    const int status = app.WaitExit(limit);
    took = Clock::now() - from;
    return status;
}

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Whether the process has put a handler of its own on `signal` (the bit in
// /proc's SigCgt): from then on it is started, as far as that signal goes.
bool Catches(pid_t pid, int signal) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("SigCgt:", 0) == 0) {
            return ((std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1) != 0;
        }
    }
    return false;
}

// Waits for the disk's window, lets it play a second and a half, clicks
// its close mark and waits for its end: its status, or -1.
int PlayThenCloseByTheMark(const test::Desktop& desk, test::Child& app) {
    const std::string id = desk.FindWindow(kTitle, 30s);
    if (id.empty()) {
        return -1;
    }
    std::this_thread::sleep_for(1500ms);
    const auto g = desk.WindowGeometry(id);
    desk.Click(g.x + 640, g.y + 52);
    return app.WaitExit(10s);
}

// A login starts the window manager and the session's programs side by
// side: the disk may come first, last, or with it. Its window must show
// every time, and a SIGTERM must end it every time.
TEST(BesideItsWindowManager, TheWindowShowsAndSigtermEndsItEveryTime) {
    constexpr int kRuns = 20;
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> gapMs(-600, 600);  // < 0: the window manager first
    int unseen = 0;
    Clock::duration slowest{};
    for (int run = 0; run < kRuns; ++run) {
        const int gap = gapMs(random);
        SCOPED_TRACE("run " + std::to_string(run) + ", gap " + std::to_string(gap) + " ms");
        test::Desktop desk(false);
        ASSERT_TRUE(desk.Ok());
        auto env = desk.Env();
        env["SDL_AUDIODRIVER"] = "dummy";
        if (gap < 0) {
            desk.StartWindowManager();
            std::this_thread::sleep_for(std::chrono::milliseconds(-gap));
        }
        test::Child app({YULEBOX_EXE}, env, testing::TempDir() + "yulebox-beside-wm.log");
        if (gap >= 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(gap));
            desk.StartWindowManager();
        }
        if (desk.FindWindow(kTitle, 20s).empty()) {
            ++unseen;
            ADD_FAILURE() << "the window never showed; said: " << app.Log();
        }
        kill(app.Pid(), SIGTERM);
        Clock::duration took{};
        EXPECT_EQ(TimedExit(app, 10s, took), 0) << app.Log();
        slowest = std::max(slowest, took);
    }
    std::printf("window unseen in %d of %d runs; slowest end after SIGTERM %.2f s\n", unseen, kRuns, Seconds(slowest));
}

// openbox names itself before its event loop runs, and a map request that
// reaches it in between waits for the next event it gets: a login that
// starts both at once may meet that moment. The window must still show,
// and the disk must still end on SIGTERM.
TEST(BesideItsWindowManager, AMapRequestLeftWaitingIsAskedAgain) {
    test::Desktop desk(false);
    ASSERT_TRUE(desk.Ok());
    test::LateWindowManager manager(desk.Display());
    ASSERT_TRUE(manager.Ok());
    auto env = desk.Env();
    env["SDL_AUDIODRIVER"] = "dummy";
    test::Child app({YULEBOX_EXE}, env, testing::TempDir() + "yulebox-late-wm.log");
    EXPECT_FALSE(desk.FindWindow(kTitle, 20s).empty()) << "map requests: " << manager.MapRequests();
    kill(app.Pid(), SIGTERM);
    Clock::duration took{};
    EXPECT_EQ(TimedExit(app, 10s, took), 0) << app.Log();
}

enum class Moment { Starting, Showing, Playing, Switching };

struct EndCase {
    const char* what;
    int signal;
    Moment at;
};
void PrintTo(const EndCase& c, std::ostream* os) { *os << c.what; }

class EndingSignal : public testing::TestWithParam<EndCase> {
protected:
    static void SetUpTestSuite() {
        sound_ = new test::PulseServer();
        desk_ = &test::SharedDesktop();
    }
    static void TearDownTestSuite() {
        delete sound_;
        sound_ = nullptr;
    }
    static inline test::PulseServer* sound_ = nullptr;
    static inline test::Desktop* desk_ = nullptr;
};

// Every signal that ends a session (a logout's SIGTERM, Ctrl+C's SIGINT, a
// closed terminal's SIGHUP) closes the disk as the close mark does, at any
// moment: status 0.
TEST_P(EndingSignal, ClosesTheDiskWithStatusZero) {
    const EndCase& c = GetParam();
    ASSERT_TRUE(sound_->Ok()) << "could not start pulseaudio";
    ASSERT_TRUE(desk_->Ok());
    auto env = sound_->ClientEnv();
    env["DISPLAY"] = desk_->Display();
    test::Child app({YULEBOX_EXE}, env, testing::TempDir() + "yulebox-signal.log", {"SDL_AUDIODRIVER"});
    if (c.at == Moment::Starting) {
        const auto end = Clock::now() + 20s;
        while (!Catches(app.Pid(), c.signal) && app.Running() && Clock::now() < end) {
            std::this_thread::sleep_for(1ms);
        }
    } else {
        const std::string id = desk_->FindWindow(kTitle, 30s);
        ASSERT_FALSE(id.empty()) << app.Log();
        if (c.at == Moment::Playing) {
            std::this_thread::sleep_for(1500ms);
        } else if (c.at == Moment::Switching) {
            std::this_thread::sleep_for(1000ms);
            const auto g = desk_->WindowGeometry(id);
            desk_->Click(g.x + 430, g.y + 104 + 45 * 1 + 14);  // "Let it snow": a SID start
        }
    }
    kill(app.Pid(), c.signal);
    Clock::duration took{};
    EXPECT_EQ(TimedExit(app, 10s, took), 0) << app.Log();
    std::printf("%s: ended %.2f s after the signal\n", c.what, Seconds(took));
}

INSTANTIATE_TEST_SUITE_P(AtEachMoment, EndingSignal,
                         testing::Values(EndCase{"SigtermStarting", SIGTERM, Moment::Starting},
                                         EndCase{"SigtermShowing", SIGTERM, Moment::Showing},
                                         EndCase{"SigtermPlaying", SIGTERM, Moment::Playing},
                                         EndCase{"SigtermSwitching", SIGTERM, Moment::Switching},
                                         EndCase{"SigintStarting", SIGINT, Moment::Starting},
                                         EndCase{"SigintPlaying", SIGINT, Moment::Playing},
                                         EndCase{"SigintSwitching", SIGINT, Moment::Switching},
                                         EndCase{"SighupStarting", SIGHUP, Moment::Starting},
                                         EndCase{"SighupShowing", SIGHUP, Moment::Showing},
                                         EndCase{"SighupPlaying", SIGHUP, Moment::Playing},
                                         EndCase{"SighupSwitching", SIGHUP, Moment::Switching}),
                         [](const testing::TestParamInfo<EndCase>& p) { return std::string(p.param.what); });

// The processes, other than this one, whose environment holds `mark`.
std::vector<pid_t> ProcessesMarked(const std::string& mark) {
    std::vector<pid_t> found;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos || std::stoi(name) == getpid()) {
            continue;
        }
        std::ifstream environ(entry.path() / "environ", std::ios::binary);
        const std::string all((std::istreambuf_iterator<char>(environ)), std::istreambuf_iterator<char>());
        if (all.find(mark) != std::string::npos) {
            found.push_back(std::stoi(name));
        }
    }
    return found;
}

// A bare X session, ssh -X or a kiosk names no session bus. The disk plays
// on without the player controls, and starts no bus of its own: after its
// close nothing it started is left running.
TEST(WithoutASessionBus, NothingTheDiskStartedIsLeftAfterItsClose) {
    test::Desktop& desk = test::SharedDesktop();
    ASSERT_TRUE(desk.Ok());
    const test::TempDir runtime("yulebox-nobus");
    const std::string mark = "YB_SESSION_MARK=" + std::to_string(std::random_device{}());
    auto env = desk.Env();
    env["SDL_AUDIODRIVER"] = "dummy";
    env["XDG_RUNTIME_DIR"] = runtime.Path().string();
    env[mark.substr(0, mark.find('='))] = mark.substr(mark.find('=') + 1);
    test::Child app({YULEBOX_EXE}, env, testing::TempDir() + "yulebox-nobus.log", {"DBUS_SESSION_BUS_ADDRESS"});
    ASSERT_EQ(PlayThenCloseByTheMark(desk, app), 0) << app.Log();
    std::this_thread::sleep_for(500ms);
    const std::vector<pid_t> left = ProcessesMarked(mark);
    std::string names;
    for (const pid_t pid : left) {
        std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
        std::string name;
        std::getline(comm, name);
        names += name + " ";
        kill(pid, SIGKILL);
    }
    EXPECT_TRUE(left.empty()) << "left running: " << names;
    EXPECT_EQ(app.Log(), "") << "nothing to say about a missing bus";
}

// The lines of `log` that are not the disk's own: those begin with its
// title, or, from the sound output, with its name.
std::string LinesNotOurs(const std::string& log) {
    std::istringstream lines(log);
    std::string others;
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.rfind(std::string(kTitle) + ": ", 0) != 0 && line.rfind("yulebox: ", 0) != 0) {
            others += line + "\n";
        }
    }
    return others;
}

// Where the sound libraries meet trouble the disk copes with (a home it
// cannot write its sound server's cookie to, no sound server at all), they
// say nothing on its stderr; without a display the disk's own line is all.
TEST(OnStderr, OnlyTheDisksOwnLines) {
    test::Desktop& desk = test::SharedDesktop();
    ASSERT_TRUE(desk.Ok());
    test::PulseServer sound;
    ASSERT_TRUE(sound.Ok()) << "could not start pulseaudio";
    const test::TempDir dir("yulebox-stderr");
    test::WriteFile(dir.Path() / ".asoundrc", "pcm.!default { type pulse server \"unix:/nonexistent\" }\n");
    struct Case {
        const char* what;
        std::map<std::string, std::string> env;
        bool display;
    };
    auto readOnlyHome = sound.ClientEnv();
    readOnlyHome["HOME"] = "/dev/null";  // no folder can be made in it, even by root
    readOnlyHome["DISPLAY"] = desk.Display();
    const Case cases[] = {
        {"no display", {}, false},
        {"a home it cannot write", readOnlyHome, true},
        {"no sound server",
         {{"DISPLAY", desk.Display()}, {"HOME", dir.Path().string()}, {"PULSE_SERVER", "unix:/nonexistent"}},
         true},
    };
    const std::vector<std::string> unset{"DISPLAY",         "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "SDL_AUDIODRIVER",
                                         "XDG_CONFIG_HOME", "PULSE_SERVER",    "PULSE_LOG"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::Child app({YULEBOX_EXE}, c.env, testing::TempDir() + "yulebox-stderr.log", unset);
        if (c.display) {
            EXPECT_EQ(PlayThenCloseByTheMark(desk, app), 0) << app.Log();
        } else {
            EXPECT_EQ(app.WaitExit(20s), 1) << app.Log();
            EXPECT_NE(app.Log(), "") << "the disk says why it cannot start";
        }
        EXPECT_EQ(LinesNotOurs(app.Log()), "");
    }
}

}  // namespace
}  // namespace yb
