// Hand-offs from any thread to the user-interface thread.
//
// The user-interface thread is the one that runs the event loop. A worker
// that must touch the window queues a call with RunOnUiThread and blocks
// until the event loop (or a WaitFor on the user-interface thread) has run
// it; an exception thrown by the call is thrown again in the worker.
//
// The queue belongs to the event loop's owner (the application), which binds
// it to its thread. Every thread reaches the queue it was given: the
// user-interface thread by Bind; a TThread's worker takes the queue of the
// thread that made the TThread; a thread made otherwise is given its maker's
// queue (Current) with Adopt. The free functions act on the calling thread's
// queue.
#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace yb::ui {

class HandOffs {
public:
    HandOffs();
    // The owner outlives every thread that hands off here. A process that
    // ends without unwinding (_exit, the display lost) destroys nothing, so a
    // worker still waiting in a hand-off then blocks no one.
    ~HandOffs();
    HandOffs(const HandOffs&) = delete;
    HandOffs& operator=(const HandOffs&) = delete;

    // Marks the calling thread as the user-interface thread and gives it this
    // queue. The owner calls this once, before any worker is made.
    void Bind();

    // What the free functions below do, on this queue.
    bool OnUiThread() const;
    void Run(const std::function<void()>& call);
    int ServicePending();
    void WaitAndService(std::chrono::milliseconds limit);
    // Wakes a WaitAndService in progress (a thread that finished, say).
    void WakeWaiters();
    // The event loop registers how to wake itself when a call is queued while
    // it sleeps in the platform's event wait. Called with no hook, nothing is
    // woken. Returns only once no worker is still inside the hook it
    // replaces, so that whatever the hook touches may then be torn down.
    void SetEventLoopWaker(std::function<void()> waker);

private:
    struct Queue;
    std::unique_ptr<Queue> queue_;
};

// The calling thread's queue; null for a thread that was given none.
HandOffs* Current();
// Gives the calling thread `queue`: a worker takes its starter's.
void Adopt(HandOffs* queue);

bool OnUiThread();

// Runs `call` on the user-interface thread and waits for it. Called on the
// user-interface thread itself, it runs `call` directly. Throws
// std::logic_error on a thread that was given no queue.
void RunOnUiThread(const std::function<void()>& call);

// User-interface thread: runs every queued call. Returns how many ran.
int ServicePending();

// User-interface thread: waits up to `limit` for a call to be queued or for
// HandOffs::WakeWaiters, servicing queued calls as they come.
void WaitAndService(std::chrono::milliseconds limit);

}  // namespace yb::ui
