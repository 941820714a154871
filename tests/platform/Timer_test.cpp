// The timers, the message queue's and the threaded one, served by the
// event loop on SDL's dummy video driver.
#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>
#include <thread>

#include "platform/ThdTimer.h"
#include "platform/Timer.h"
#include "tests/platform/EventLoop.h"

namespace yb {
namespace {

using namespace std::chrono_literals;
using Timers = test::EventLoop;

// The handler runs only while RunUntil serves the loop, so the counter needs no lock. A default
// thread id names no thread, so the last check also fails if no tick came.
TEST_F(Timers, TimerTicksOnTheUiThread) {
    TTimer* timer = form_->Make<TTimer>("Tick");
    timer->SetInterval(10);
    int ticks = 0;
    std::thread::id ranOn;
    timer->SetOnTimer([&](TObject* sender) {
        EXPECT_EQ(sender, timer);
        ranOn = std::this_thread::get_id();
        ++ticks;
    });
    RunUntil([&] { return ticks >= 3; });
    EXPECT_GE(ticks, 3);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

// The first tick proves the timer is running before the loop is left unserved. Ticks run on this
// thread, so none can arrive during the sleep, and the single pass afterwards must add exactly
// one: from 1 to 2, say, not to 21.
TEST_F(Timers, MissedTicksAreNotMadeUpFor) {
    TTimer* timer = form_->Make<TTimer>("Tick");
    timer->SetInterval(5);
    int ticks = 0;
    timer->SetOnTimer([&](TObject*) { ++ticks; });
    RunUntil([&] { return ticks >= 1; });
    std::this_thread::sleep_for(100ms);  // twenty intervals go by unserved
    const int before = ticks;
    app_.ProcessMessages(0);
    EXPECT_EQ(ticks, before + 1);
}

TEST_F(Timers, ADisabledTimerStaysQuiet) {
    TTimer* quiet = form_->Make<TTimer>("Quiet");
    quiet->SetInterval(5);
    quiet->SetEnabled(false);
    // The second timer serves as the clock. With the same 5 ms interval, five beats show that the
    // loop ran long enough for the disabled one to have ticked too.
    TTimer* beat = form_->Make<TTimer>("Beat");
    beat->SetInterval(5);
    int quietTicks = 0;
    int beats = 0;
    quiet->SetOnTimer([&](TObject*) { ++quietTicks; });
    beat->SetOnTimer([&](TObject*) { ++beats; });
    RunUntil([&] { return beats >= 5; });
    EXPECT_EQ(quietTicks, 0);
}

struct TimerKind {
    const char* name;
    TCustomTimer* (*make)(TForm& form);
};

// GoogleTest finds this by argument lookup and prints the kind's name instead of its raw bytes.
void PrintTo(const TimerKind& kind, std::ostream* out) { *out << kind.name; }

class EachTimer : public test::EventLoop, public testing::WithParamInterface<TimerKind> {};

TEST_P(EachTimer, AHandlerReadBackAndWrappedKeepsTicking) {
    TCustomTimer& timer = *GetParam().make(*form_);
    timer.SetInterval(5);
    timer.SetEnabled(true);
    int first = 0;
    int wrapped = 0;
    std::thread::id ranOn;
    timer.SetOnTimer([&](TObject* sender) {
        EXPECT_EQ(sender, &timer);
        ranOn = std::this_thread::get_id();
        ++first;
    });
    ASSERT_TRUE(timer.HasOnTimer());
    EXPECT_EQ(timer.Interval(), 5u);
    TNotifyEvent tick = timer.OnTimer();
    // The old handler is captured by value, because this call replaces the one the timer holds.
    // The wrapper calls it before counting, so both counters stay equal as long as no tick reaches
    // the first handler alone.
    timer.SetOnTimer([&, tick](TObject* sender) {
        tick(sender);
        ++wrapped;
    });
    RunUntil([&] { return wrapped >= 3; });
    EXPECT_GE(wrapped, 3);
    EXPECT_EQ(first, wrapped);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    timer.SetOnTimer(nullptr);
    EXPECT_FALSE(timer.HasOnTimer());
}

INSTANTIATE_TEST_SUITE_P(
    Timers, EachTimer,
    testing::Values(TimerKind{"EventLoop", [](TForm& form) -> TCustomTimer* { return form.Make<TTimer>("Tick"); }},
                    TimerKind{"Threaded",
                              [](TForm& form) -> TCustomTimer* { return form.Make<TThreadedTimer>("Tick"); }}),
    [](const testing::TestParamInfo<TimerKind>& kind) { return std::string(kind.param.name); });

}  // namespace
}  // namespace yb
