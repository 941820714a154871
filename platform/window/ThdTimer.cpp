#include "platform/ThdTimer.h"

#include <chrono>

#include "platform/UiThread.h"

namespace yb {

TTimerThread::TTimerThread(TimerLink& link) : link_(link) {
    // Both run on the user-interface thread, the only one that detaches,
    // so the link needs no lock there.
    handOff_ = [this] {
        if (link_.OwnerTimer != nullptr) {
            link_.OwnerTimer->Timer();
        }
    };
    terminated_ = [this] {
        if (link_.OwnerTimer != nullptr) {
            link_.OwnerTimer->OnTerminate(link_.OwnerTimer);
        }
    };
    thread_ = std::jthread([this](std::stop_token stop) { Run(stop); });
}

TTimerThread::~TTimerThread() {
    thread_.request_stop();
    ServeUiUntil(finished_);
    // thread_'s own destructor joins the thread, which has ended or ends now.
}

std::unique_lock<std::mutex> TTimerThread::Hold() {
    holds_.fetch_add(1, std::memory_order_relaxed);
    return std::unique_lock<std::mutex>(link_.lock);
}

void TTimerThread::Run(std::stop_token stop) {
    ui::Adopt(handOffs_);
    nice_.Take();
    try {
        Execute(stop);
    } catch (...) {
        // A handler that threw ends the worker for good, silently.
    }
    try {
        ui::RunOnUiThread(terminated_);
    } catch (...) {
    }
    EndWorker(nice_, finished_, handOffs_);
}

// The tick loop. The wait is on the monotonic clock, so a change of the
// wall clock neither stretches nor cuts it; only a stop request ends it
// early. A tick that arrives late is not made up for.
void TTimerThread::Execute(std::stop_token stop) {
    const auto never = [] { return false; };
    std::unique_lock<std::mutex> hold(link_.lock);
    while (!stop.stop_requested()) {
        if (link_.OwnerTimer == nullptr) {
            link_.sleep.wait(hold, stop, never);
            continue;
        }
        const uint32_t interval = link_.OwnerTimer->Interval();
        if (interval != 0) {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(interval);
            link_.sleep.wait_until(hold, stop, deadline, never);
        }
        if (stop.stop_requested() || link_.OwnerTimer == nullptr) {
            continue;
        }
        TThreadedTimer* timer = link_.OwnerTimer;
        const bool sync = timer->Sync.load();
        hold.unlock();
        if (sync) {
            ui::RunOnUiThread(handOff_);
        } else {
            // The destructor joins this thread before the timer goes, and
            // Timer itself finds a timer being destroyed disabled.
            timer->Timer();
        }
        hold.lock();
    }
}

// The owner destroys the timer; the timer keeps no link to it.
TThreadedTimer::TThreadedTimer(TComponent&) {
    link_.OwnerTimer = this;
    worker_ = std::make_unique<TTimerThread>(link_);
    workerThread_ = worker_.get();
}

TThreadedTimer::~TThreadedTimer() {
    {
        std::lock_guard<std::mutex> hold(link_.lock);
        enabled_ = false;
        link_.OwnerTimer = nullptr;
    }
    worker_.reset();
}

// Stores a setting, holding the worker still meanwhile if there is one.
template <class Store>
void TThreadedTimer::Change(Store store) {
    if (workerThread_ == nullptr) {
        store();
        return;
    }
    std::unique_lock<std::mutex> hold = workerThread_->Hold();
    store();
}

void TThreadedTimer::SetEnabled(bool enabled) {
    if (enabled != enabled_) {
        Change([&] { enabled_ = enabled; });
    }
}

void TThreadedTimer::SetInterval(uint32_t interval) {
    if (interval != interval_) {
        Change([&] { interval_ = interval; });
    }
}

void TThreadedTimer::SetOnTimer(TNotifyEvent handler) {
    auto stored = handler ? std::make_shared<const TNotifyEvent>(std::move(handler)) : nullptr;
    Change([&] { onTimer_ = std::move(stored); });
}

void TThreadedTimer::SetThreadPriority(TThreadPriority priority) {
    if (priority == priority_) {
        return;
    }
    Change([&] {
        priority_ = priority;
        if (workerThread_ != nullptr) {
            workerThread_->SetPriority(priority);
        }
    });
}

void TThreadedTimer::Timer() {
    std::shared_ptr<const TNotifyEvent> handler;
    {
        // Without Sync this runs on the worker, while the user-interface
        // thread may be writing the settings.
        std::lock_guard<std::mutex> hold(link_.lock);
        if (!enabled_ || !onTimer_) {
            return;
        }
        handler = onTimer_;
    }
    (*handler)(this);
}

void TThreadedTimer::Stop() {
    Change([&] {
        enabled_ = false;
        onTimer_.reset();
    });
    // Joining runs the termination callback, which clears workerThread_.
    worker_.reset();
}

void TThreadedTimer::OnTerminate(TObject*) { workerThread_ = nullptr; }

}  // namespace yb
