// The X errors the program lives through, and the ones that still end it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <sstream>
#include <string>

#include "platform/Application.h"
#include "tests/support/Desktop.h"
#include "tests/support/GoneWindow.h"

namespace yb {
namespace {

class XErrors : public testing::Test {
protected:
    void SetUp() override {
        test::Desktop& desk = test::SharedDesktop();
        ASSERT_TRUE(desk.Ok());
        desk.TakeOurWindows();
        display_ = desk.Display();
    }

    std::string display_;
};

// A wake of SDL's event wait that the server takes up after the window is
// gone: while the display is open, and after SDL has closed it, when the
// error of the wake is read as the connection closes.
TEST_F(XErrors, AWakeThatReachesAGoneWindowIsLetGo) {
    {
        TApplication app;
        app.Initialize();
        EXPECT_TRUE(test::SendAboutGoneWindow(display_, test::GoneWindowRequest::Wake));
    }
    EXPECT_TRUE(test::SendAboutGoneWindow(display_, test::GoneWindowRequest::Wake));
}

TEST_F(XErrors, AnyOtherErrorStillEndsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto mapGoneWindow = [this] {
        TApplication app;
        app.Initialize();
        test::SendAboutGoneWindow(display_, test::GoneWindowRequest::Map);
    };
    EXPECT_EXIT(mapGoneWindow(), testing::ExitedWithCode(1), "BadWindow");
}

// Runs in a death test's child: the program on an X server of its own,
// which `lose` then ends under it, calling `serverGoes` when it should go.
void RunAndLoseTheServer(void (*lose)(const std::string& display, void (*serverGoes)())) {
    static test::Desktop* bare = nullptr;
    bare = new test::Desktop(false);
    if (!bare->Ok()) {
        std::exit(2);
    }
    setenv("DISPLAY", bare->Display().c_str(), 1);
    TApplication app;
    app.Initialize();
    lose(bare->Display(), [] { bare->SignalServer(SIGKILL); });
}

// Writes that meet a connection the X server has closed end the program as
// a lost connection does, with status 1 and a line under the title, not
// by SIGPIPE with nothing said.
TEST(LostDisplay, AWriteToTheGoneServerEndsTheProgramWithItsLine) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunAndLoseTheServer(test::WriteAfterServerGoes), testing::ExitedWithCode(1),
                "lost the connection to the display");
}

int LinesSayingLost(const std::string& said) {
    std::istringstream lines(said);
    int count = 0;
    for (std::string line; std::getline(lines, line);) {
        count += line.find("lost the connection to the display") != std::string::npos ? 1 : 0;
    }
    return count;
}

// The window's connection and SDL's wake connection can find the server gone
// on two threads at the same moment: the program still says so once.
TEST(LostDisplay, FoundOnSeveralThreadsAtOnceItIsSaidOnce) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto loseOnThreads = [](const std::string& display, void (*serverGoes)()) {
        test::LoseServerOnThreads(display, 8, serverGoes);
    };
    for (int run = 0; run < 10; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        EXPECT_EXIT(RunAndLoseTheServer(loseOnThreads), testing::ExitedWithCode(1),
                    testing::ResultOf(LinesSayingLost, testing::Eq(1)));
    }
}

}  // namespace
}  // namespace yb
