// Hand-offs from any thread to the user-interface thread.
//
// The user-interface thread is the one that runs the event loop. A worker
// that must touch the window queues a call with RunOnUiThread and blocks
// until the event loop (or a WaitFor on the user-interface thread) has run
// it; an exception thrown by the call is thrown again in the worker.
#pragma once

#include <chrono>
#include <functional>

namespace yb::ui {

// Marks the calling thread as the user-interface thread. The event loop's
// owner calls this once, before any worker starts.
void BindUiThread();
bool OnUiThread();

// Runs `call` on the user-interface thread and waits for it. Called on the
// user-interface thread itself, it runs `call` directly.
void RunOnUiThread(const std::function<void()>& call);

// User-interface thread: runs every queued call. Returns how many ran.
int ServicePending();

// User-interface thread: waits up to `limit` for a call to be queued or for
// WakeUiWaiters, servicing queued calls as they come.
void WaitAndService(std::chrono::milliseconds limit);

// Wakes a WaitAndService in progress (a thread that finished, say).
void WakeUiWaiters();

// The event loop registers how to wake itself when a call is queued while it
// sleeps in the platform's event wait. Called with no hook, nothing is woken.
// Returns only once no worker is still inside the hook it replaces, so that
// whatever the hook touches may then be torn down.
void SetEventLoopWaker(void (*waker)());

}  // namespace yb::ui
