// Our own line to the test's X server: clicks through the XTest extension,
// without a process per click, and a watch on whether a window answers.
#pragma once

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace yb::soak {

class Clicker {
public:
    explicit Clicker(const std::string& display);
    ~Clicker();
    Clicker(const Clicker&) = delete;
    Clicker& operator=(const Clicker&) = delete;
    bool Ok() const { return display_ != nullptr; }
    // A press and release of the left button at (x, y) on the screen.
    void Click(int x, int y);

private:
    void* display_ = nullptr;  // Display*
};

// Asks a window, every `every`, to answer a _NET_WM_PING, which SDL answers
// from the program's event loop: a loop that is stuck leaves it unanswered.
class PingWatch {
public:
    PingWatch(const std::string& display, unsigned long window, std::chrono::milliseconds every);
    ~PingWatch();
    PingWatch(const PingWatch&) = delete;
    PingWatch& operator=(const PingWatch&) = delete;
    bool Ok() const { return display_ != nullptr; }
    int Pings() const { return pings_.load(); }
    // The slowest answer so far, in milliseconds, and the pings that got
    // none within five seconds.
    int SlowestMs() const { return slowestMs_.load(); }
    int Unanswered() const { return unanswered_.load(); }

private:
    void Run(std::chrono::milliseconds every);
    int PingOnce(long stamp);  // milliseconds, or -1 with no answer

    void* display_ = nullptr;  // Display*
    unsigned long window_;
    std::atomic<bool> stop_{false};
    std::atomic<int> pings_{0};
    std::atomic<int> slowestMs_{0};
    std::atomic<int> unanswered_{0};
    std::thread thread_;
};

}  // namespace yb::soak
