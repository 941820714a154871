// Message-queue timers and the event loop, on SDL's dummy video driver.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>

#include "EventLoopSide.h"
#include "platform/Application.h"
#include "platform/Form.h"
#include "platform/ThdTimer.h"
#include "platform/Thread.h"
#include "platform/Timer.h"

namespace yb {
namespace {

using namespace std::chrono_literals;

// Each test gets its own application with a 64 by 48 main form and plays the user-interface thread
// itself: timers, hand-offs and closing take effect when the test runs the loop.
class Loop : public testing::Test {
protected:
    void SetUp() override {
        // Must come before Initialize, since SDL picks its video driver when video starts. The
        // last argument replaces a value already set in the environment.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        app_.Initialize();
        app_.SetMainForm(std::make_unique<TForm>(0, 0, 64, 48));
        // The application owns the form; this pointer is only borrowed and is good as long as app_
        // keeps its main form.
        form_ = app_.MainForm();
    }
    // Runs the loop until `done` or a generous limit.
    void RunUntil(const std::function<bool()>& done) {
        // Reaching the limit is not a failure here: the function just returns, so callers check
        // their condition again afterwards. The steady clock keeps a change of the system time
        // from cutting the wait short.
        const auto end = std::chrono::steady_clock::now() + 20s;
        while (!done() && std::chrono::steady_clock::now() < end) {
            // ProcessMessages returns false once the main window has closed. The assertion then
            // leaves this helper, but not the test that called it.
            ASSERT_TRUE(app_.ProcessMessages(5));
        }
    }
    TApplication app_;
    TForm* form_ = nullptr;
};

TEST_F(Loop, TimerTicksOnTheUiThread) {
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

// Waiting for one tick first makes sure the timer has started. No loop runs during the sleep, so
// the count stands still until the single ProcessMessages call, which may deliver one tick for the
// whole gap.
TEST_F(Loop, MissedTicksAreNotMadeUpFor) {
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

TEST_F(Loop, ADisabledTimerStaysQuiet) {
    TTimer* quiet = form_->Make<TTimer>("Quiet");
    quiet->SetInterval(5);
    quiet->SetEnabled(false);
    // Without a live timer beside it, a count of zero could also mean that the loop never served
    // timers at all.
    TTimer* beat = form_->Make<TTimer>("Beat");
    beat->SetInterval(5);
    int quietTicks = 0;
    int beats = 0;
    quiet->SetOnTimer([&](TObject*) { ++quietTicks; });
    beat->SetOnTimer([&](TObject*) { ++beats; });
    RunUntil([&] { return beats >= 5; });
    EXPECT_EQ(quietTicks, 0);
}

// A worker whose whole body is one hand-off, so it ends as soon as the user-interface thread has
// run the call.
class Courier : public TThread {
public:
    explicit Courier(std::function<void()> call) : call_(std::move(call)) {}
    // The wait belongs in this destructor, not the base's: call_ is destroyed before the base
    // destructor runs, and Execute may still be using it.
    ~Courier() override { TerminateAndWait(); }

protected:
    void Execute() override { Synchronize(call_); }

private:
    std::function<void()> call_;
};

// Both kinds of timer, set and read through the one timer interface: a
// handler read back and wrapped keeps running, on the user-interface thread.
struct TimerKind {
    const char* name;
    // A plain function pointer is enough, since the lambdas that make the timers capture nothing.
    // The form owns the control made.
    TCustomTimer* (*make)(TForm& form);
};

// Loop already derives from testing::Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class EachTimer : public Loop, public testing::WithParamInterface<TimerKind> {};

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
    // Copying the old handler into the new one keeps it alive after the timer drops its own. Equal
    // counts at the end show that every tick went through the wrapper.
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

// The test runs the loop rather than calling WaitFor, which would serve the hand-off by itself and
// prove nothing about the loop. The flag is written and read on this thread, so it need not be
// atomic.
TEST_F(Loop, TheEventLoopServesHandOffsFromWorkers) {
    bool ran = false;
    Courier courier([&] { ran = true; });
    courier.Start();
    RunUntil([&] { return ran; });
    EXPECT_TRUE(ran);
}

TEST_F(Loop, ClosingTheMainWindowEndsTheLoop) {
    TImage* spot = form_->Make<TImage>("Spot");
    spot->SetBounds(0, 0, 10, 10);
    // The form is closed from inside a click handler, while the release is still being handled;
    // the next pass of the loop must then report the end.
    spot->OnClick = [&](TObject*) { form_->Close(); };
    EventLoopSide::MouseDown(*form_, 5, 5);
    EventLoopSide::MouseUp(*form_, 5, 5);
    EXPECT_FALSE(app_.ProcessMessages(0));
}

// A covers x from 0 to 9 and B from 20 to 29. Pressing at 5 and releasing at 25 crosses from one
// to the other and counts for neither; pressing at 25 and releasing at 26 stays on B, so a small
// movement does not lose the click.
TEST_F(Loop, AClickCountsOnlyWhenReleasedOverTheControlPressed) {
    TImage* a = form_->Make<TImage>("A");
    a->SetBounds(0, 0, 10, 10);
    TImage* b = form_->Make<TImage>("B");
    b->SetBounds(20, 0, 10, 10);
    int clicksA = 0;
    int clicksB = 0;
    a->OnClick = [&](TObject*) { ++clicksA; };
    b->OnClick = [&](TObject*) { ++clicksB; };
    EventLoopSide::MouseDown(*form_, 5, 5);
    EventLoopSide::MouseUp(*form_, 25, 5);
    EXPECT_EQ(clicksA + clicksB, 0);
    EventLoopSide::MouseDown(*form_, 25, 5);
    EventLoopSide::MouseUp(*form_, 26, 6);
    EXPECT_EQ(clicksB, 1);
}

// SDL asks whether a press moves the window before the press is delivered:
// the answer is the control's own, and the asking runs no handler.
TEST_F(Loop, WhetherAPressMovesTheWindowIsTheControlsAndRunsNoHandler) {
    TImage* handle = form_->Make<TImage>("Handle");
    handle->SetBounds(0, 0, 10, 10);
    handle->DragsWindow = true;
    TImage* plain = form_->Make<TImage>("Plain");
    plain->SetBounds(20, 0, 10, 10);
    int moves = 0;
    // Both controls get the same handler, so the only difference between them that can change the
    // answer is DragsWindow. The counter shows whether asking ran it.
    const auto startMove = [&](TObject*, TShiftState shift, int, int) {
        ++moves;
        if ((shift & ssLeft) != 0) {
            form_->StartMove();
        }
    };
    handle->OnMouseMove = startMove;
    plain->OnMouseMove = startMove;
    EXPECT_TRUE(EventLoopSide::PressStartsMove(*form_, 5, 5));
    EXPECT_FALSE(EventLoopSide::PressStartsMove(*form_, 25, 5))
        << "a handler that would move the window makes no handle";
    EXPECT_FALSE(EventLoopSide::PressStartsMove(*form_, 40, 5)) << "nothing there";
    // Hiding the control that answered yes at this very point shows that visibility, not just
    // position and the flag, decides.
    handle->SetVisible(false);
    EXPECT_FALSE(EventLoopSide::PressStartsMove(*form_, 5, 5)) << "a hidden control moves nothing";
    EXPECT_EQ(moves, 0) << "asking ran a handler";
}

}  // namespace
}  // namespace yb
