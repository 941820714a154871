// A worker thread in the manner of the classic GUI class libraries: a body
// to override (Execute), a stop flag that the body polls (Terminate and
// Terminated), a join that keeps the window's hand-offs flowing (WaitFor)
// and an optional callback on the user-interface thread once the body ends.
//
// Linux cannot suspend a thread from outside, so there is no Suspend here;
// a class that must park its worker does so on a condition variable of its
// own. The thread starts at the first Start() call, not at construction, so
// that Execute never runs before the derived object is complete.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/UiThread.h"

namespace yb {

// Gives back what the libraries under the platform keep for the calling
// thread: SDL keeps an error text for every thread that calls into it, and
// frees it by itself only for threads that it made. TThread's body does this
// as it ends; a plain std::thread that used the platform calls it last.
void ReleaseThreadData();

enum class TThreadPriority { tpIdle, tpLowest, tpLower, tpNormal, tpHigher, tpHighest, tpTimeCritical };

// The scheduling priority of one thread, which any thread may set: the
// thread itself takes it as it starts (Take) and lets go as it ends
// (Leave), and a change made while it runs reaches it at once. Raising it
// may need privileges that a desktop user lacks; then the thread stays at
// normal priority.
class ThreadNice {
public:
    void Set(TThreadPriority priority);
    void Take();
    void Leave();

private:
    void Apply();

    std::mutex lock_;  // guards the two below and their application
    TThreadPriority priority_ = TThreadPriority::tpNormal;
    long kernelId_ = 0;  // the thread's Linux thread id while it runs
};

// Waits until `finished` holds. On the user-interface thread it runs queued
// hand-offs meanwhile, so that a worker blocked in one cannot deadlock the
// thread that waits to join it; the worker sets `finished` and wakes the
// waiter through EndWorker. On any other thread it returns at once, and the
// join itself waits.
void ServeUiUntil(const std::atomic<bool>& finished);

// What a worker does last, on its own thread, once its final hand-off has
// run: gives back its priority and the libraries' data for the thread, then
// marks itself `finished` and wakes a joiner that serves `handOffs` meanwhile.
void EndWorker(ThreadNice& nice, std::atomic<bool>& finished, ui::HandOffs* handOffs);

class TThread {
public:
    TThread() = default;
    TThread(const TThread&) = delete;
    TThread& operator=(const TThread&) = delete;

    // A derived class whose Execute uses its own members must call
    // TerminateAndWait() in its destructor: by the time this base destructor
    // runs, those members are gone. This one does the same as a last resort.
    virtual ~TThread();

    // YB-DEPART(thread-start): the body starts here, never in the constructor; no Suspend
    // Starts the body on a new thread. Later calls do nothing.
    void Start();
    bool Started() const { return started_.load(std::memory_order_acquire); }

    // Raises the stop flag; nothing more.
    void Terminate() { terminated_.store(true, std::memory_order_release); }
    bool Terminated() const { return terminated_.load(std::memory_order_acquire); }

    // Blocks until the body has returned, then joins. On the user-interface
    // thread it keeps running queued hand-offs while it waits, so a worker
    // blocked in Synchronize cannot deadlock its joiner.
    void WaitFor();
    void TerminateAndWait();

    bool Finished() const { return finished_.load(std::memory_order_acquire); }

    // Scheduling priority, as ThreadNice sets it.
    void SetPriority(TThreadPriority priority) { nice_.Set(priority); }

    // Called on the user-interface thread after Execute has returned or
    // thrown. Set it before Start().
    std::function<void()> OnTerminate;

protected:
    virtual void Execute() = 0;

    // Runs `call` on the user-interface thread and waits for it; rethrows.
    // Worker thread.
    static void Synchronize(const std::function<void()>& call);

private:
    void Run();

    // The queue of the thread that made this one, on which Synchronize and
    // OnTerminate run; the worker takes it as its own.
    ui::HandOffs* const handOffs_ = ui::Current();
    std::thread thread_;
    std::mutex joinLock_;
    std::atomic<bool> started_{false};
    std::atomic<bool> terminated_{false};
    std::atomic<bool> finished_{false};
    ThreadNice nice_;
};

}  // namespace yb
