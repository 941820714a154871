// The desktop harness leaves nothing behind when a test process dies
// without running its destructors (a crash, or ctest's kill at its limit).
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "tests/support/Desktop.h"

namespace yb::test {
namespace {

using namespace std::chrono_literals;

// Gone, or a zombie that nobody has reaped yet: either way, not running.
bool Running(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string pidField, name, state;
    return stat >> pidField >> name >> state && state != "Z" && state != "X";
}

TEST(Harness, ChildrenDieWithTheTestProcess) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t testProcess = fork();
    ASSERT_GE(testProcess, 0);
    if (testProcess == 0) {
        Child sleeper({"sleep", "600"}, {});
        const pid_t pid = sleeper.Pid();
        (void)!write(fds[1], &pid, sizeof pid);
        raise(SIGKILL);
    }
    close(fds[1]);
    pid_t sleeper = -1;
    ASSERT_EQ(read(fds[0], &sleeper, sizeof sleeper), static_cast<ssize_t>(sizeof sleeper));
    close(fds[0]);
    int status = 0;
    waitpid(testProcess, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));

    const auto end = std::chrono::steady_clock::now() + 10s;
    while (Running(sleeper) && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(20ms);
    }
    EXPECT_FALSE(Running(sleeper));
    if (Running(sleeper)) {
        kill(sleeper, SIGKILL);
    }
}

}  // namespace
}  // namespace yb::test
