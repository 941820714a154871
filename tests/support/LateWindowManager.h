// A window manager caught in its start-up: it has taken the root window's
// redirection, so the server sends it every map request, but, like openbox
// before its event loop runs, it leaves the first one waiting. Every later
// request it carries out at once. It runs on a thread of its own, with a
// connection of its own, until destroyed.
#pragma once

#include <atomic>
#include <string>
#include <thread>

namespace yb::test {

class LateWindowManager {
public:
    explicit LateWindowManager(const std::string& display);
    ~LateWindowManager();
    LateWindowManager(const LateWindowManager&) = delete;
    LateWindowManager& operator=(const LateWindowManager&) = delete;
    // Whether it took the redirection (no other window manager runs).
    bool Ok() const { return ok_; }
    // Map requests seen so far.
    int MapRequests() const { return mapRequests_.load(); }

private:
    void Run();

    void* display_ = nullptr;  // Display*
    bool ok_ = false;
    std::atomic<bool> stop_{false};
    std::atomic<int> mapRequests_{0};
    std::thread thread_;
};

}  // namespace yb::test
