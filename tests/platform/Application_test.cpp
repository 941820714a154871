// The event loop, on SDL's dummy video driver: hand-offs from workers,
// the main window's close, and presses and clicks on its controls.
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "EventLoopSide.h"
#include "platform/Application.h"
#include "platform/Form.h"
#include "platform/Thread.h"
#include "platform/Timer.h"
#include "tests/platform/EventLoop.h"

namespace yb {
namespace {

using namespace std::chrono_literals;
using Loop = test::EventLoop;

class Courier : public TThread {
public:
    explicit Courier(std::function<void()> call) : call_(std::move(call)) {}
    ~Courier() override { TerminateAndWait(); }

protected:
    void Execute() override { Synchronize(call_); }

private:
    std::function<void()> call_;
};

// Both kinds of timer, set and read through the one timer interface: a
// handler read back and wrapped keeps running, on the user-interface thread.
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
    spot->OnClick = [&](TObject*) { form_->Close(); };
    EventLoopSide::MouseDown(*form_, 5, 5);
    EventLoopSide::MouseUp(*form_, 5, 5);
    EXPECT_FALSE(app_.ProcessMessages(0));
}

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
    handle->SetVisible(false);
    EXPECT_FALSE(EventLoopSide::PressStartsMove(*form_, 5, 5)) << "a hidden control moves nothing";
    EXPECT_EQ(moves, 0) << "asking ran a handler";
}

}  // namespace
}  // namespace yb
