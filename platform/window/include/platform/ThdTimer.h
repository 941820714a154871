// A timer whose ticks are timed by a worker thread of its own instead of by
// the event loop, so that its pace does not depend on how busy the window
// is. With Sync (the default) the worker hands every tick to the
// user-interface thread and waits until the handler has run there.
//
// Threads: the constructor, the destructor, the setters, Stop and
// OnTerminate run on the user-interface thread; the worker runs the tick
// loop and, without Sync, Timer and the handler.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>

#include "platform/Controls.h"
#include "platform/Thread.h"
#include "platform/Timer.h"

namespace yb {

class TThreadedTimer;

// What a timer and its worker share. Linux cannot hold a thread still from
// outside, so the lock stands in for that: the setters hold it while they
// write the timer's settings, the worker while it reads them, and a held
// worker neither reads a setting nor starts a tick.
struct TimerLink {
    std::mutex lock;
    std::condition_variable_any sleep;     // the worker's wait; a stop request cuts it short
    TThreadedTimer* OwnerTimer = nullptr;  // null: detached
};

// YB-DEPART(timer-owner): the worker owns its thread and is joined, Sync is atomic
// The worker: owns its thread, which runs from construction until the
// destructor's stop request ends it.
class TTimerThread {
public:
    // Starts the thread at once, at normal priority.
    explicit TTimerThread(TimerLink& link);
    // Stops the thread and joins it; hand-offs still queued run meanwhile
    // (and find the timer detached or disabled).
    ~TTimerThread();
    TTimerThread(const TTimerThread&) = delete;
    TTimerThread& operator=(const TTimerThread&) = delete;

    // Holds the worker still for as long as the returned lock lives.
    std::unique_lock<std::mutex> Hold();
    // How often the worker was held still so far.
    unsigned Holds() const { return holds_.load(std::memory_order_relaxed); }
    void SetPriority(TThreadPriority priority) { nice_.Set(priority); }

private:
    void Run(std::stop_token stop);
    void Execute(std::stop_token stop);

    TimerLink& link_;
    // The queue of the thread that made the worker (the user-interface
    // thread), on which the ticks and OnTerminate run.
    ui::HandOffs* const handOffs_ = ui::Current();
    std::function<void()> handOff_;     // the tick as the user-interface thread runs it
    std::function<void()> terminated_;  // the timer's OnTerminate, on the user-interface thread
    std::atomic<unsigned> holds_{0};
    ThreadNice nice_;
    std::atomic<bool> finished_{false};
    std::jthread thread_;  // last: it ends before the members it uses
};

class TThreadedTimer : public TCustomTimer {
public:
    // The worker starts at once, at normal priority; the first tick comes
    // one Interval after it first reads the settings.
    explicit TThreadedTimer(TComponent& owner);
    // Disables the timer, detaches and joins the worker: no tick runs once
    // this has begun, and it does not wait out the Interval.
    ~TThreadedTimer() override;

    // The setters hold the worker still while they store; setting Enabled
    // or Interval to its current value leaves the worker alone.
    bool Enabled() const override { return enabled_; }
    void SetEnabled(bool enabled) override;
    uint32_t Interval() const override { return interval_; }
    void SetInterval(uint32_t interval) override;
    TNotifyEvent OnTimer() const override { return onTimer_ ? *onTimer_ : nullptr; }
    void SetOnTimer(TNotifyEvent handler) override;
    // The worker's priority as a Linux nice value (the table is with
    // TThread); above normal needs a privilege, without which the worker
    // keeps the priority it had, and nothing is reported.
    TThreadPriority ThreadPriority() const { return priority_; }
    void SetThreadPriority(TThreadPriority priority);

    // Whether the tick is handed to the user-interface thread (true) or the
    // handler runs on the worker. Read anew before every tick.
    std::atomic<bool> Sync{true};

    // The worker, or null once it has ended (a handler threw) or Stop
    // removed it. The timer owns it in worker_; this is only a view.
    TTimerThread* WorkerThread() const { return workerThread_; }

    // One tick: calls the handler, if enabled and assigned.
    void Timer();
    // Removes the handler and the worker for good.
    void Stop();
    // The worker's termination callback, on the user-interface thread.
    void OnTerminate(TObject* sender);

private:
    template <class Store>
    void Change(Store store);

    bool enabled_ = true;
    // YB-DEPART(timer-interval): 32 bits, as the plain timer's
    uint32_t interval_ = 1000;
    // Shared, so that a tick takes the handler without copying it.
    std::shared_ptr<const TNotifyEvent> onTimer_;
    TThreadPriority priority_ = TThreadPriority::tpNormal;
    TimerLink link_;
    std::unique_ptr<TTimerThread> worker_;  // the worker's one owner
    TTimerThread* workerThread_ = nullptr;  // cleared by OnTerminate
};

}  // namespace yb
