// The disk when its session ends under it: the X server goes away at any
// moment while a tune plays, alone or together with the SIGTERM that a
// logout sends. The disk must end by itself, soon, every time.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <random>
#include <sstream>
#include <thread>

#include "tests/support/Desktop.h"
#include "tests/support/PulseServer.h"

namespace yb {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr const char* kTitle = "Kvarlo - Yulebox 2004";

// How many lines of `log` begin with the disk's title.
int TitledLines(const std::string& log) {
    std::istringstream lines(log);
    int count = 0;
    for (std::string line; std::getline(lines, line);) {
        count += line.rfind(std::string(kTitle) + ": ", 0) == 0 ? 1 : 0;
    }
    return count;
}

struct Ending {
    const char* what;
    bool sigterm;  // the disk gets SIGTERM too, just before or just after
};
void PrintTo(const Ending& c, std::ostream* os) { *os << c.what; }

class SessionEnds : public testing::TestWithParam<Ending> {};

// Each run starts an X server of its own (no window manager, so that it
// comes up fast), starts the disk on it playing through a sound server,
// and kills the X server after a random part of a second; the server is
// killed outright or asked to end, in turn.
TEST_P(SessionEnds, TheDiskEndsWithinThreeSecondsEveryTime) {
    constexpr int kRuns = 20;
    const Ending& c = GetParam();
    test::PulseServer sound;
    ASSERT_TRUE(sound.Ok()) << "could not start pulseaudio";
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> moment(0, 1200);
    std::uniform_int_distribution<int> skew(-40, 40);
    int late = 0;
    Clock::duration slowest{};
    for (int run = 0; run < kRuns; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        test::Desktop desk(false);
        ASSERT_TRUE(desk.Ok());
        auto env = sound.ClientEnv();
        env["DISPLAY"] = desk.Display();
        env.erase("SDL_AUDIODRIVER");
        // A log of its own: the other case may run beside this one.
        const std::string log = testing::TempDir() + "yulebox-ending-" + c.what + ".log";
        test::Child app({YULEBOX_EXE}, env, log, {"SDL_AUDIODRIVER", "SDL_VIDEODRIVER"});
        ASSERT_FALSE(desk.FindWindow(kTitle, 30s).empty()) << app.Log();
        std::this_thread::sleep_for(std::chrono::milliseconds(moment(random)));
        const int termAt = c.sigterm ? skew(random) : 0;
        if (c.sigterm && termAt < 0) {
            kill(app.Pid(), SIGTERM);
            std::this_thread::sleep_for(std::chrono::milliseconds(-termAt));
        }
        desk.SignalServer(run % 2 == 0 ? SIGKILL : SIGTERM);
        const auto gone = Clock::now();
        if (c.sigterm && termAt >= 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(termAt));
            kill(app.Pid(), SIGTERM);
        }
        const int status = app.WaitExit(3s);
        slowest = std::max(slowest, Clock::now() - gone);
        if (status == -1) {
            ++late;
            ADD_FAILURE() << "still running 3 s after the X server went; said: " << app.Log();
            continue;
        }
        if (c.sigterm && status == 0) {
            continue;  // the SIGTERM's close was done before the X server went
        }
        EXPECT_EQ(status, 1) << app.Log();
        EXPECT_EQ(TitledLines(app.Log()), 1) << "one line under the title: " << app.Log();
    }
    std::printf("%s: %d of %d runs still running after 3 s; slowest end %.2f s\n", c.what, late, kRuns,
                std::chrono::duration<double>(slowest).count());
}

INSTANTIATE_TEST_SUITE_P(AtRandomMoments, SessionEnds,
                         testing::Values(Ending{"XServerAlone", false}, Ending{"WithSigterm", true}),
                         [](const testing::TestParamInfo<Ending>& p) { return std::string(p.param.what); });

}  // namespace
}  // namespace yb
