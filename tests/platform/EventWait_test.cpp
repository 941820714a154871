// The event loop's sleep: a worker's hand-off ends it at once, on X (the
// display connection and the loop's own wake) and on a driver without X
// (SDL's queue).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>

#include "platform/Application.h"
#include "platform/Form.h"
#include "platform/Thread.h"
#include "tests/support/Desktop.h"

namespace yb {
namespace {

using namespace std::chrono_literals;

class Worker : public TThread {
public:
    explicit Worker(std::function<void()> body) : body_(std::move(body)) {}
    ~Worker() override { TerminateAndWait(); }
    using TThread::Synchronize;

protected:
    void Execute() override { body_(); }

private:
    std::function<void()> body_;
};

struct Driver {
    const char* name;
    bool onX;
};

void PrintTo(const Driver& driver, std::ostream* out) { *out << driver.name; }

class LoopSleep : public testing::TestWithParam<Driver> {
protected:
    void SetUp() override {
        if (GetParam().onX) {
            test::Desktop& desk = test::SharedDesktop();
            ASSERT_TRUE(desk.Ok());
            setenv("DISPLAY", desk.Display().c_str(), 1);
            unsetenv("SDL_VIDEODRIVER");
        } else {
            setenv("SDL_VIDEODRIVER", "dummy", 1);
        }
        app_.Initialize();
        app_.SetMainForm(std::make_unique<TForm>(0, 0, 64, 48));
    }
    TApplication app_;
};

// The loop is asked to sleep 20 s with nothing due; the worker's hand-off,
// a moment after it fell asleep, is served long before that.
TEST_P(LoopSleep, AHandOffEndsALongSleep) {
    std::atomic<bool> served{false};
    Worker worker([&] {
        std::this_thread::sleep_for(200ms);
        Worker::Synchronize([&] { served = true; });
    });
    worker.Start();
    const auto start = std::chrono::steady_clock::now();
    for (int pass = 0; pass < 100 && !served; ++pass) {
        ASSERT_TRUE(app_.ProcessMessages(20000));
    }
    EXPECT_TRUE(served);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 15s) << "the hand-off waited out the sleep";
    worker.WaitFor();
}

INSTANTIATE_TEST_SUITE_P(OnEachDriver, LoopSleep, testing::Values(Driver{"X11", true}, Driver{"Dummy", false}),
                         [](const testing::TestParamInfo<Driver>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace yb
