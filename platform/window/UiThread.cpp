/*
 * Lets worker threads run calls on one user-interface thread, blocking each worker until its call
 * has finished. Run queues a pointer to a Pending on its own stack; ServicePending takes it, makes
 * the call and marks it done. One condition variable carries all signals, with the queue's lock
 * guarding the state they announce. The free functions act through a per-thread pointer, which
 * Bind or Adopt must have set.
 */
#include "platform/UiThread.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <utility>

namespace yb::ui {
namespace {

// Lives on the stack of the blocked Run, so it may be touched only until done is seen.
struct Pending {
    const std::function<void()>* call;
    std::exception_ptr error;
    bool done = false;
};

// Each thread's own: the queue it hands off to, or serves.
thread_local HandOffs* threadQueue = nullptr;

}  // namespace

struct HandOffs::Queue {
    std::mutex lock;
    std::condition_variable changed;  // a call queued, a call done, or a wake
    std::deque<Pending*> calls;
    // A count, not a flag, so that no waiter has to clear it and hide the wake from another.
    unsigned wakes = 0;
    std::thread::id uiThread;
    // Held while the hook is called and while it is replaced, so that it is
    // never taken away with a worker still inside it.
    std::mutex wakerLock;
    std::function<void()> waker;
};

HandOffs::HandOffs() : queue_(std::make_unique<Queue>()) {}

HandOffs::~HandOffs() {
    // Only the destroying thread's pointer is cleared; other threads must no longer use theirs.
    if (threadQueue == this) {
        threadQueue = nullptr;
    }
}

void HandOffs::Bind() {
    {
        std::lock_guard<std::mutex> hold(queue_->lock);
        queue_->uiThread = std::this_thread::get_id();
    }
    threadQueue = this;
}

bool HandOffs::OnUiThread() const {
    std::lock_guard<std::mutex> hold(queue_->lock);
    return queue_->uiThread == std::this_thread::get_id();
}

void HandOffs::Run(const std::function<void()>& call) {
    // Queued from here, the call would wait for a service that only this very thread gives.
    if (OnUiThread()) {
        call();
        return;
    }
    Queue& q = *queue_;
    Pending pending{&call, nullptr, false};
    {
        std::lock_guard<std::mutex> hold(q.lock);
        q.calls.push_back(&pending);
    }
    q.changed.notify_all();
    {
        // After the push, so that a loop woken by the hook finds the call already queued.
        std::lock_guard<std::mutex> hold(q.wakerLock);
        if (q.waker) {
            q.waker();
        }
    }
    std::unique_lock<std::mutex> hold(q.lock);
    // The predicate also covers a call finished before this wait began.
    q.changed.wait(hold, [&] { return pending.done; });
    if (pending.error) {
        std::rethrow_exception(pending.error);
    }
}

int HandOffs::ServicePending() {
    Queue& q = *queue_;
    int ran = 0;
    for (;;) {
        Pending* next = nullptr;
        {
            std::lock_guard<std::mutex> hold(q.lock);
            if (q.calls.empty()) {
                return ran;
            }
            next = q.calls.front();
            q.calls.pop_front();
        }
        try {
            (*next->call)();
        } catch (...) {
            // Kept for Run to rethrow on the worker, so the serving loop goes on.
            next->error = std::current_exception();
        }
        {
            std::lock_guard<std::mutex> hold(q.lock);
            next->done = true;
        }
        // Once the lock is released the worker may return and its Pending vanish, so only the
        // queue is touched here.
        q.changed.notify_all();
        ++ran;
    }
}

void HandOffs::WaitAndService(std::chrono::milliseconds limit) {
    Queue& q = *queue_;
    {
        std::unique_lock<std::mutex> hold(q.lock);
        // Only wakes after this point end the wait early; one just before costs up to the whole
        // limit.
        const unsigned seen = q.wakes;
        q.changed.wait_for(hold, limit, [&] { return !q.calls.empty() || q.wakes != seen; });
    }
    ServicePending();
}

void HandOffs::WakeWaiters() {
    Queue& q = *queue_;
    {
        std::lock_guard<std::mutex> hold(q.lock);
        ++q.wakes;
    }
    q.changed.notify_all();
}

void HandOffs::SetEventLoopWaker(std::function<void()> waker) {
    std::lock_guard<std::mutex> hold(queue_->wakerLock);
    queue_->waker = std::move(waker);
}

HandOffs* Current() { return threadQueue; }

void Adopt(HandOffs* queue) { threadQueue = queue; }

bool OnUiThread() { return threadQueue != nullptr && threadQueue->OnUiThread(); }

void RunOnUiThread(const std::function<void()>& call) {
    if (threadQueue == nullptr) {
        throw std::logic_error("no user-interface thread to hand off to");
    }
    threadQueue->Run(call);
}

int ServicePending() { return threadQueue != nullptr ? threadQueue->ServicePending() : 0; }

void WaitAndService(std::chrono::milliseconds limit) {
    if (threadQueue != nullptr) {
        threadQueue->WaitAndService(limit);
    }
}

}  // namespace yb::ui
