// Worker threads and their hand-offs to the user-interface thread.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "platform/Thread.h"
#include "platform/UiThread.h"

namespace yb {
namespace {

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

// An event-loop hook that stays busy until the test lets it go, as a wake
// of the window's event wait may while a worker is preempted inside it.
std::atomic<bool> wakerEntered{false};
std::atomic<bool> wakerReleased{false};
void SlowWaker() {
    wakerEntered = true;
    while (!wakerReleased) {
        std::this_thread::yield();
    }
}

class Threads : public testing::Test {
protected:
    void SetUp() override { handOffs_.Bind(); }

    ui::HandOffs handOffs_;
};

TEST_F(Threads, AHandOffRunsOnTheUiThreadWhileItWaitsForTheWorker) {
    const auto ui = std::this_thread::get_id();
    std::thread::id ranOn;
    Worker w([&] { Worker::Synchronize([&] { ranOn = std::this_thread::get_id(); }); });
    w.Start();
    w.WaitFor();  // services the hand-off: no deadlock
    EXPECT_EQ(ranOn, ui);
    EXPECT_TRUE(w.Finished());
}

TEST_F(Threads, AnExceptionInAHandOffIsThrownAgainInTheWorker) {
    std::string caught;
    Worker w([&] {
        try {
            Worker::Synchronize([] { throw std::runtime_error("from the window"); });
        } catch (const std::exception& e) {
            caught = e.what();
        }
    });
    w.Start();
    w.WaitFor();
    EXPECT_EQ(caught, "from the window");
}

TEST_F(Threads, OnTerminateRunsOnTheUiThreadAfterTheBodyEvenWhenItThrows) {
    const auto ui = std::this_thread::get_id();
    std::thread::id ranOn;
    std::atomic<bool> bodyDone{false};
    bool bodyDoneFirst = false;
    Worker w([&] {
        bodyDone = true;
        throw std::runtime_error("ends the thread");
    });
    w.OnTerminate = [&] {
        ranOn = std::this_thread::get_id();
        bodyDoneFirst = bodyDone;
    };
    w.Start();
    w.WaitFor();
    EXPECT_EQ(ranOn, ui);
    EXPECT_TRUE(bodyDoneFirst);
}

TEST_F(Threads, AnUnstartedThreadWaitsForNothing) {
    Worker w([] {});
    w.WaitFor();
    EXPECT_FALSE(w.Started());
    EXPECT_FALSE(w.Finished());
}

TEST_F(Threads, CalledOnTheUiThreadAHandOffRunsAtOnce) {
    int ran = 0;
    ui::RunOnUiThread([&] { ++ran; });
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(ui::ServicePending(), 0);
}

// The hook wakes a window; the window may be destroyed once the hook is
// taken away, so taking it away waits out a worker still inside it.
TEST_F(Threads, TakingTheWakerAwayWaitsForAWorkerStillInsideIt) {
    using namespace std::chrono_literals;
    handOffs_.SetEventLoopWaker(SlowWaker);
    Worker w([] { Worker::Synchronize([] {}); });
    w.Start();
    while (!wakerEntered) {
        std::this_thread::yield();
    }
    std::atomic<bool> removed{false};
    std::thread remover([&] {
        handOffs_.SetEventLoopWaker(nullptr);
        removed = true;
    });
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(removed) << "taken away while a worker was inside it";
    wakerReleased = true;
    remover.join();
    w.WaitFor();
    EXPECT_TRUE(removed);
}

// A worker's worker was made on a thread that hands off to the window: it
// hands off to the same window.
TEST_F(Threads, AWorkerMadeByAWorkerHandsOffToTheSameUiThread) {
    std::thread::id ranOn;
    Worker outer([&] {
        Worker inner([&] { Worker::Synchronize([&] { ranOn = std::this_thread::get_id(); }); });
        inner.Start();
        inner.WaitFor();
    });
    outer.Start();
    outer.WaitFor();
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

// Made where no event loop serves hand-offs, a worker has nowhere to hand
// off to: it is told so at once instead of waiting for good.
TEST(ThreadsWithoutAUiThread, AHandOffFailsAtOnce) {
    bool threw = false;
    std::thread maker([&] {
        Worker w([&] {
            try {
                Worker::Synchronize([] {});
            } catch (const std::logic_error&) {
                threw = true;
            }
        });
        w.Start();
        w.WaitFor();
    });
    maker.join();
    EXPECT_TRUE(threw);
}

}  // namespace
}  // namespace yb
