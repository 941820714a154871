#include "Thread.h"

#include <SDL.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>

#include "UiThread.h"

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
    ApplyPriority();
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
    ReleaseThreadData();
    finished_.store(true, std::memory_order_release);
    ui::WakeUiWaiters();
}

void TThread::WaitFor() {
    if (!Started()) {
        return;
    }
    if (ui::OnUiThread()) {
        while (!Finished()) {
            ui::WaitAndService(std::chrono::milliseconds(10));
        }
    }
    std::lock_guard<std::mutex> hold(joinLock_);
    if (thread_.joinable()) {
        thread_.join();
    }
}

void TThread::TerminateAndWait() {
    Terminate();
    WaitFor();
}

void TThread::SetPriority(TThreadPriority priority) {
    priority_.store(priority, std::memory_order_release);
    if (kernelId_.load(std::memory_order_acquire) != 0) {
        ApplyPriority();
    }
}

void TThread::ApplyPriority() {
    // Linux nice values for the seven levels; raising priority (a negative
    // nice) needs CAP_SYS_NICE, and without it the call fails and the
    // thread keeps its normal priority.
    static constexpr int kNice[] = {19, 10, 5, 0, -5, -10, -20};
    const int nice = kNice[static_cast<int>(priority_.load(std::memory_order_acquire))];
    long tid = kernelId_.load(std::memory_order_acquire);
    if (tid == 0) {
        tid = syscall(SYS_gettid);
        kernelId_.store(tid, std::memory_order_release);
    }
    setpriority(PRIO_PROCESS, static_cast<id_t>(tid), nice);
}

void TThread::Synchronize(const std::function<void()>& call) { ui::RunOnUiThread(call); }

}  // namespace yb
