#include "platform/UiThread.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

namespace yb::ui {
namespace {

struct Pending {
    const std::function<void()>* call;
    std::exception_ptr error;
    bool done = false;
};

struct Queue {
    std::mutex lock;
    std::condition_variable changed;  // a call queued, a call done, or a wake
    std::deque<Pending*> calls;
    unsigned wakes = 0;
    std::thread::id uiThread;
    // Held while the hook is called and while it is replaced, so that it is
    // never taken away with a worker still inside it.
    std::mutex wakerLock;
    void (*waker)() = nullptr;
};

// Made once and never destroyed: a worker may still wait on it while the
// process ends, and destroying a condition variable that a thread waits on
// blocks the destroying thread.
Queue& TheQueue() {
    static Queue* const queue = new Queue;
    return *queue;
}

}  // namespace

void BindUiThread() {
    Queue& q = TheQueue();
    std::lock_guard<std::mutex> hold(q.lock);
    q.uiThread = std::this_thread::get_id();
}

bool OnUiThread() {
    Queue& q = TheQueue();
    std::lock_guard<std::mutex> hold(q.lock);
    return q.uiThread == std::this_thread::get_id();
}

void RunOnUiThread(const std::function<void()>& call) {
    if (OnUiThread()) {
        call();
        return;
    }
    Queue& q = TheQueue();
    Pending pending{&call, nullptr, false};
    {
        std::lock_guard<std::mutex> hold(q.lock);
        q.calls.push_back(&pending);
    }
    q.changed.notify_all();
    {
        std::lock_guard<std::mutex> hold(q.wakerLock);
        if (q.waker != nullptr) {
            q.waker();
        }
    }
    std::unique_lock<std::mutex> hold(q.lock);
    q.changed.wait(hold, [&] { return pending.done; });
    if (pending.error) {
        std::rethrow_exception(pending.error);
    }
}

int ServicePending() {
    Queue& q = TheQueue();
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
            next->error = std::current_exception();
        }
        {
            std::lock_guard<std::mutex> hold(q.lock);
            next->done = true;
        }
        q.changed.notify_all();
        ++ran;
    }
}

void WaitAndService(std::chrono::milliseconds limit) {
    Queue& q = TheQueue();
    {
        std::unique_lock<std::mutex> hold(q.lock);
        const unsigned seen = q.wakes;
        q.changed.wait_for(hold, limit, [&] { return !q.calls.empty() || q.wakes != seen; });
    }
    ServicePending();
}

void WakeUiWaiters() {
    Queue& q = TheQueue();
    {
        std::lock_guard<std::mutex> hold(q.lock);
        ++q.wakes;
    }
    q.changed.notify_all();
}

void SetEventLoopWaker(void (*waker)()) {
    Queue& q = TheQueue();
    std::lock_guard<std::mutex> hold(q.wakerLock);
    q.waker = waker;
}

}  // namespace yb::ui
