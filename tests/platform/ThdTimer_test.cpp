// The threaded timer, its worker and the hand-off of its ticks, with this
// test's thread as the user-interface thread.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <thread>

#include "platform/ThdTimer.h"
#include "platform/UiThread.h"

namespace yb {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The test's thread is bound as the user-interface thread, so a synchronized tick runs only while
// a test serves hand-offs. The tick count is atomic because without Sync the handler runs on the
// worker.
class ThreadedTimer : public testing::Test {
protected:
    // First made, last gone: the timers' workers hand their ticks off to it.
    ui::HandOffs handOffs_;

    void SetUp() override { handOffs_.Bind(); }

    // The worker already runs when the constructor returns, so the counting handler goes in last:
    // no tick is counted before the interval and Sync are set.
    std::unique_ptr<TThreadedTimer> Make(uint32_t interval, bool sync = true) {
        auto timer = std::make_unique<TThreadedTimer>(owner_);
        timer->SetInterval(interval);
        timer->Sync = sync;
        timer->SetOnTimer([this](TObject*) { ++ticks_; });
        return timer;
    }

    // Serves hand-offs as the event loop would until `done` holds or a
    // generous limit passes. Returns how many hand-offs ran.
    static int ServeUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 20s) {
        int served = 0;
        const auto end = Clock::now() + limit;
        while (!done() && Clock::now() < end) {
            served += ui::ServicePending();
            std::this_thread::sleep_for(1ms);
        }
        return served;
    }
    // Waits for a number of hand-offs instead of ticks, for timers whose hand-offs run no handler.
    // One round may serve several, so the result can exceed the count.
    static int ServeHandOffs(int count) {
        int served = 0;
        const auto end = Clock::now() + 20s;
        while (served < count && Clock::now() < end) {
            served += ui::ServicePending();
            std::this_thread::sleep_for(1ms);
        }
        return served;
    }

    TComponent owner_;
    std::atomic<int> ticks_{0};
};

TEST_F(ThreadedTimer, StartsWithItsDefaultsAndAWorker) {
    TThreadedTimer timer(owner_);
    EXPECT_TRUE(timer.Enabled());
    EXPECT_TRUE(timer.Sync);
    EXPECT_EQ(timer.Interval(), 1000u);
    EXPECT_FALSE(timer.HasOnTimer());
    EXPECT_EQ(timer.ThreadPriority(), TThreadPriority::tpNormal);
    ASSERT_NE(timer.WorkerThread(), nullptr);
    // Nothing but the constructor started the worker: it ticks, once its
    // first wait of the default second is over.
    timer.SetOnTimer([this](TObject*) { ++ticks_; });
    ServeUntil([&] { return ticks_ >= 1; });
    EXPECT_GE(ticks_, 1);
}

struct ModeCase {
    const char* name;
    bool sync;
};

void PrintTo(const ModeCase& c, std::ostream* out) { *out << c.name; }

// Runs each test twice, once with ticks handed to the user-interface thread and once with the
// handler on the worker itself.
class InEachMode : public ThreadedTimer, public testing::WithParamInterface<ModeCase> {};

TEST_P(InEachMode, TheHandlerRunsOnTheUiThreadOnlyWithSync) {
    auto timer = Make(5, GetParam().sync);
    std::atomic<bool> onUi{false};
    std::atomic<TObject*> sender{nullptr};
    timer->SetOnTimer([&](TObject* s) {
        onUi = ui::OnUiThread();
        sender = s;
        ++ticks_;
    });
    ServeUntil([&] { return ticks_ >= 2; });
    ASSERT_GE(ticks_, 2);
    EXPECT_EQ(onUi, GetParam().sync);
    EXPECT_EQ(sender, timer.get());
}

TEST_P(InEachMode, IntervalZeroTicksBackToBack) {
    // Two hundred ticks of the default second would take minutes.
    auto timer = Make(0, GetParam().sync);
    ServeUntil([&] { return ticks_ >= 200; });
    EXPECT_GE(ticks_, 200);
}

// The exception must cost the timer its worker in both modes, while Enabled still reads true. The
// handler counts before it throws, so a count of 1 shows that it was never called again.
TEST_P(InEachMode, AHandlerThatThrowsEndsTheWorkerForGood) {
    auto timer = Make(1, GetParam().sync);
    timer->SetOnTimer([&](TObject*) {
        ++ticks_;
        throw std::runtime_error("handler failed");
    });
    ServeUntil([&] { return timer->WorkerThread() == nullptr; });
    EXPECT_EQ(timer->WorkerThread(), nullptr);
    EXPECT_EQ(ticks_, 1);
    EXPECT_TRUE(timer->Enabled());
    EXPECT_EQ(ServeUntil([] { return false; }, 100ms), 0) << "no hand-off after the worker ended";
    EXPECT_EQ(ticks_, 1);
}

INSTANTIATE_TEST_SUITE_P(Sync, InEachMode, testing::Values(ModeCase{"UiThread", true}, ModeCase{"Worker", false}),
                         [](const testing::TestParamInfo<ModeCase>& p) { return std::string(p.param.name); });

struct SetterCase {
    const char* name;
    std::function<void(TThreadedTimer&)> set;
    bool holdsTheWorker;
};

void PrintTo(const SetterCase& c, std::ostream* out) { *out << c.name; }

class Setters : public ThreadedTimer, public testing::WithParamInterface<SetterCase> {};

// Holds is compared as a difference, so whatever the constructor did to the worker does not
// matter.
TEST_P(Setters, HoldTheWorkerOnlyForANewValueButAlwaysStoreTheHandler) {
    TThreadedTimer timer(owner_);
    const unsigned before = timer.WorkerThread()->Holds();
    GetParam().set(timer);
    EXPECT_EQ(timer.WorkerThread()->Holds() - before, GetParam().holdsTheWorker ? 1u : 0u);
}

// The cases named Same pass the defaults of a new timer: enabled, 1000 ms and normal priority.
// OnTimerNone also sets what is already there, yet expects a hold, because the handler is stored
// without a comparison.
INSTANTIATE_TEST_SUITE_P(
    CurrentOrNew, Setters,
    testing::Values(SetterCase{"EnabledSame", [](TThreadedTimer& timer) { timer.SetEnabled(true); }, false},
                    SetterCase{"EnabledNew", [](TThreadedTimer& timer) { timer.SetEnabled(false); }, true},
                    SetterCase{"IntervalSame", [](TThreadedTimer& timer) { timer.SetInterval(1000); }, false},
                    SetterCase{"IntervalNew", [](TThreadedTimer& timer) { timer.SetInterval(60); }, true},
                    SetterCase{"PrioritySame",
                               [](TThreadedTimer& timer) { timer.SetThreadPriority(TThreadPriority::tpNormal); },
                               false},
                    SetterCase{"PriorityNew",
                               [](TThreadedTimer& timer) { timer.SetThreadPriority(TThreadPriority::tpLowest); }, true},
                    SetterCase{"OnTimerNone", [](TThreadedTimer& timer) { timer.SetOnTimer(nullptr); }, true},
                    SetterCase{"OnTimerAny", [](TThreadedTimer& timer) { timer.SetOnTimer([](TObject*) {}); }, true}),
    [](const testing::TestParamInfo<SetterCase>& p) { return std::string(p.param.name); });

// No hand-off is served before the second handler is set, so even a tick queued while the first
// was in place must call the second. That is why the first handler's count stays at 0.
TEST_F(ThreadedTimer, TheLatestHandlerIsTheOneCalled) {
    auto timer = Make(5);
    std::atomic<int> second{0};
    timer->SetOnTimer([&](TObject*) { ++second; });
    ServeUntil([&] { return second >= 2; });
    EXPECT_GE(second, 2);
    EXPECT_EQ(ticks_, 0);
}

// Sync is off so that the handler runs on the worker and can report its kernel thread id. On
// Linux, getpriority and setpriority accept that id and act on the single thread. The nice value 7
// is set behind the timer's back as a marker: it would be lost if setting the current priority
// were passed on to the thread.
TEST_F(ThreadedTimer, ThePriorityReachesTheWorkersThreadOnlyWhenItChanges) {
    auto timer = Make(5, false);
    std::atomic<long> worker{0};
    timer->SetOnTimer([&](TObject*) { worker = syscall(SYS_gettid); });
    ServeUntil([&] { return worker != 0; });
    ASSERT_NE(worker, 0);
    const auto nice = [&] { return getpriority(PRIO_PROCESS, static_cast<id_t>(worker.load())); };
    // Lowering a thread's priority needs no privilege.
    ASSERT_EQ(setpriority(PRIO_PROCESS, static_cast<id_t>(worker.load()), 7), 0);
    timer->SetThreadPriority(TThreadPriority::tpNormal);
    EXPECT_EQ(nice(), 7) << "the current value leaves the worker alone";
    timer->SetThreadPriority(TThreadPriority::tpLowest);
    EXPECT_EQ(nice(), 10);
    // Raising it back may be refused; then the worker stays where it was.
    timer->SetThreadPriority(TThreadPriority::tpHigher);
    EXPECT_TRUE(nice() == -5 || nice() == 10) << nice();
}

// A disabled timer's worker keeps running: three hand-offs are served while the tick count stands
// still. The count is read after disabling, and no hand-off is served in between, so it cannot
// move unnoticed.
TEST_F(ThreadedTimer, DisabledItHandsTicksOverButDropsThemThenResumesWithTheSameWorker) {
    auto timer = Make(2);
    ServeUntil([&] { return ticks_ >= 1; });
    TTimerThread* worker = timer->WorkerThread();
    timer->SetEnabled(false);
    const int seen = ticks_;
    EXPECT_GE(ServeHandOffs(3), 3);
    EXPECT_EQ(ticks_, seen);
    timer->SetEnabled(true);
    ServeUntil([&] { return ticks_ > seen; });
    EXPECT_GT(ticks_, seen);
    EXPECT_EQ(timer->WorkerThread(), worker);
}

// Stop takes the worker, the enabled state and the handler. The test puts the handler back before
// enabling, so the silence that follows comes from the missing worker and not from a missing
// handler.
TEST_F(ThreadedTimer, AfterStopEnablingBringsNoTicks) {
    auto timer = Make(2);
    ServeUntil([&] { return ticks_ >= 1; });
    timer->Stop();
    EXPECT_EQ(timer->WorkerThread(), nullptr);
    EXPECT_FALSE(timer->Enabled());
    EXPECT_FALSE(timer->HasOnTimer());
    timer->SetOnTimer([this](TObject*) { ++ticks_; });
    timer->SetEnabled(true);
    const int seen = ticks_;
    EXPECT_EQ(ServeUntil([] { return false; }, 200ms), 0);
    EXPECT_EQ(ticks_, seen);
}

struct DestroyCase {
    const char* name;
    uint16_t interval;
    bool handOffWaiting;  // a tick is queued for the user-interface thread
};

void PrintTo(const DestroyCase& c, std::ostream* out) { *out << c.name; }

class Destroying : public ThreadedTimer, public testing::WithParamInterface<DestroyCase> {};

// Covers the two places where the destructor can find the worker: in a 10 s wait that has barely
// begun, or held up by a tick that this thread has not served. In the second case the destructor
// runs on the very thread the worker waits for, so it must not wait for that tick to be served.
TEST_P(Destroying, NoHandlerRunsOnceTheDestructorBegan) {
    auto timer = Make(GetParam().interval);
    std::atomic<bool> destroying{false};
    std::atomic<int> late{0};
    // Counts a call as late only if it comes after the flag is set, just before the timer is
    // destroyed.
    timer->SetOnTimer([&](TObject*) {
        late += destroying ? 1 : 0;
        ++ticks_;
    });
    if (GetParam().handOffWaiting) {
        ServeUntil([&] { return ticks_ >= 1; });
        std::this_thread::sleep_for(100ms);  // the next tick queues meanwhile
    }
    destroying = true;
    timer.reset();
    EXPECT_EQ(late, 0);
    // A tick still queued at destruction must be gone from the queue as well, so nothing is left
    // to serve.
    EXPECT_EQ(ServeUntil([] { return false; }, 50ms), 0);
}

INSTANTIATE_TEST_SUITE_P(While, Destroying,
                         testing::Values(DestroyCase{"TheWorkerWaits", 10000, false},
                                         DestroyCase{"ATickWaitsForTheUiThread", 1, true}),
                         [](const testing::TestParamInfo<DestroyCase>& p) { return std::string(p.param.name); });

// About 950 ms of the default second remain after the 50 ms sleep, so a destructor that sat out
// the wait would miss the 900 ms limit.
TEST_F(ThreadedTimer, DestroyedDuringItsWaitItReturnsLongBeforeTheWaitWouldEnd) {
    auto timer = std::make_unique<TThreadedTimer>(owner_);  // waits the default second
    std::this_thread::sleep_for(50ms);                      // let it begin the wait
    const auto start = Clock::now();
    timer.reset();
    // Waking and joining the worker takes well under a millisecond; the
    // margin is for a loaded machine.
    EXPECT_LT(Clock::now() - start, 900ms);
}

}  // namespace
}  // namespace yb
