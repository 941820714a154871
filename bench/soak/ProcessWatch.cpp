/*
 * Reads another process's state from /proc: its resident memory on request and, from a thread that
 * runs as long as the OutputWatch lives, how many of its descriptors point at one file.
 */
#include "bench/soak/ProcessWatch.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace yb::soak {

namespace fs = std::filesystem;

long ResidentKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            long kb = -1;
            status >> kb;
            return kb;
        }
        status.ignore(1 << 12, '\n');
    }
    return -1;
}

// Links under /proc show resolved absolute paths, so the name is made canonical first; the weak
// form also takes a file not yet created.
OutputWatch::OutputWatch(pid_t pid, std::string captureFile)
    : pid_(pid), file_(fs::weakly_canonical(captureFile).string()) {
    thread_ = std::thread([this] {
        int before = 0;
        while (!stop_) {
            const int open = OpenNow();
            ++looks_;
            // Only a rise from none counts: looks of 0, 1, 2, 1, 0, 1 give two openings.
            if (before == 0 && open > 0) {
                ++opens_;
            }
            before = open;
            if (open > most_) {
                most_ = open;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
}

OutputWatch::~OutputWatch() {
    stop_ = true;
    thread_.join();
}

int OutputWatch::OpenNow() const {
    int open = 0;
    std::error_code ec;
    for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(pid_) + "/fd", ec)) {
        std::error_code readError;
        if (fs::read_symlink(fd.path(), readError).string() == file_) {
            ++open;
        }
    }
    return open;
}

}  // namespace yb::soak
