// The message-queue timers, served by the event loop on SDL's dummy video
// driver.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/Controls.h"
#include "tests/platform/EventLoop.h"

namespace yb {
namespace {

using namespace std::chrono_literals;
using Timers = test::EventLoop;

// The loop runs inside RunUntil on the test's own thread, so the id stored by the handler must
// equal the id read here.
TEST_F(Timers, TimerTicksOnTheUiThread) {
    TTimer* timer = form_->Make<TTimer>("Tick");
    timer->Interval = 10;
    int ticks = 0;
    std::thread::id ranOn;
    timer->OnTimer = [&](TObject* sender) {
        EXPECT_EQ(sender, timer);
        ranOn = std::this_thread::get_id();
        ++ticks;
    };
    RunUntil([&] { return ticks >= 3; });
    EXPECT_GE(ticks, 3);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

// The sleep blocks the thread that serves the loop, so about 100 / 5 = 20 ticks fall due with
// nobody to run them. The single pass afterwards must deliver exactly one.
TEST_F(Timers, MissedTicksAreNotMadeUpFor) {
    TTimer* timer = form_->Make<TTimer>("Tick");
    timer->Interval = 5;
    int ticks = 0;
    timer->OnTimer = [&](TObject*) { ++ticks; };
    RunUntil([&] { return ticks >= 1; });
    std::this_thread::sleep_for(100ms);  // twenty intervals go by unserved
    const int before = ticks;
    app_.ProcessMessages(0);
    EXPECT_EQ(ticks, before + 1);
}

// The second timer is the clock: with the same 5 ms interval, its five beats show that the
// disabled one had time to fire and did not.
TEST_F(Timers, ADisabledTimerStaysQuiet) {
    TTimer* quiet = form_->Make<TTimer>("Quiet");
    quiet->Interval = 5;
    quiet->Enabled = false;
    TTimer* beat = form_->Make<TTimer>("Beat");
    beat->Interval = 5;
    int quietTicks = 0;
    int beats = 0;
    quiet->OnTimer = [&](TObject*) { ++quietTicks; };
    beat->OnTimer = [&](TObject*) { ++beats; };
    RunUntil([&] { return beats >= 5; });
    EXPECT_EQ(quietTicks, 0);
}

}  // namespace
}  // namespace yb
