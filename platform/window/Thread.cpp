#include "platform/Thread.h"

#include <SDL.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>

namespace yb {

void ReleaseThreadData() { SDL_TLSCleanup(); }

TThread::~TThread() { TerminateAndWait(); }

void TThread::Start() {
    std::lock_guard<std::mutex> hold(joinLock_);
    if (started_.exchange(true, std::memory_order_acq_rel)) {
        return;
    }
    thread_ = std::thread([this] { Run(); });
}

void TThread::Run() {
    ui::Adopt(handOffs_);
    nice_.Take();
    try {
        Execute();
    } catch (...) {
        // A body that throws just ends, like one that returns: the thread
        // wrapper keeps the exception to itself and nothing is reported.
    }
    if (OnTerminate) {
        try {
            Synchronize(OnTerminate);
        } catch (...) {
        }
    }
    EndWorker(nice_, finished_, handOffs_);
}

void TThread::WaitFor() {
    if (!Started()) {
        return;
    }
    ServeUiUntil(finished_);
    std::lock_guard<std::mutex> hold(joinLock_);
    if (thread_.joinable()) {
        thread_.join();
    }
}

void TThread::TerminateAndWait() {
    Terminate();
    WaitFor();
}

void ServeUiUntil(const std::atomic<bool>& finished) {
    if (!ui::OnUiThread()) {
        return;
    }
    while (!finished.load(std::memory_order_acquire)) {
        ui::WaitAndService(std::chrono::milliseconds(10));
    }
}

void EndWorker(ThreadNice& nice, std::atomic<bool>& finished, ui::HandOffs* handOffs) {
    nice.Leave();
    ReleaseThreadData();
    finished.store(true, std::memory_order_release);
    if (handOffs != nullptr) {
        handOffs->WakeWaiters();
    }
}

void ThreadNice::Set(TThreadPriority priority) {
    std::lock_guard<std::mutex> hold(lock_);
    priority_ = priority;
    if (kernelId_ != 0) {
        Apply();
    }
}

void ThreadNice::Take() {
    std::lock_guard<std::mutex> hold(lock_);
    kernelId_ = syscall(SYS_gettid);
    Apply();
}

// The thread id may go to another thread once this one ends.
void ThreadNice::Leave() {
    std::lock_guard<std::mutex> hold(lock_);
    kernelId_ = 0;
}

// The seven levels as Linux nice values of the one thread (SCHED_OTHER):
// tpIdle 19, tpLowest 10, tpLower 5, tpNormal 0, tpHigher -5, tpHighest -10,
// tpTimeCritical -20. Raising priority (a negative nice) needs CAP_SYS_NICE
// or room under RLIMIT_NICE; without it the call fails and the thread keeps
// its normal priority, silently. Called with lock_ held, so a change made
// while the thread starts is not lost.
void ThreadNice::Apply() {
    static constexpr int kNice[] = {19, 10, 5, 0, -5, -10, -20};
    setpriority(PRIO_PROCESS, static_cast<id_t>(kernelId_), kNice[static_cast<int>(priority_)]);
}

void TThread::Synchronize(const std::function<void()>& call) { ui::RunOnUiThread(call); }

}  // namespace yb
