// What the soak reads of the running disk from /proc: its resident memory,
// and how many sound outputs it holds open at once. SDL's disk driver
// opens the capture file for each output device, so two descriptors on
// that file mean two tunes sounding together.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <string>
#include <thread>

namespace yb::soak {

// Resident set size in kilobytes, or -1 once the process is gone.
long ResidentKb(pid_t pid);

class OutputWatch {
public:
    // Looks at the process's descriptors every millisecond or two.
    OutputWatch(pid_t pid, std::string captureFile);
    ~OutputWatch();
    OutputWatch(const OutputWatch&) = delete;
    OutputWatch& operator=(const OutputWatch&) = delete;
    int MostAtOnce() const { return most_.load(); }
    long Looks() const { return looks_.load(); }
    // Times an output was seen opening where none was open before.
    long Opens() const { return opens_.load(); }

private:
    int OpenNow() const;

    pid_t pid_;
    std::string file_;
    std::atomic<bool> stop_{false};
    std::atomic<int> most_{0};
    std::atomic<long> looks_{0};
    std::atomic<long> opens_{0};
    std::thread thread_;
};

}  // namespace yb::soak
