#include "bench/support/Measure.h"

#include <dirent.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace yb::bench {
namespace {

// A task's time on a CPU so far, in seconds: the scheduler's own count in
// nanoseconds (schedstat), where the stat file's user and system times go
// in clock ticks of 10 ms, too coarse for a thread that wakes briefly.
double TaskCpu(const std::string& task) {
    unsigned long long ns = 0;
    std::ifstream(task + "/schedstat") >> ns;
    return double(ns) / 1e9;
}

template <typename Each>
void ForEachTask(pid_t pid, Each each) {
    const std::string base = "/proc/" + std::to_string(pid) + "/task/";
    DIR* dir = opendir(base.c_str());
    if (dir == nullptr) {
        return;
    }
    while (dirent* e = readdir(dir)) {
        if (e->d_name[0] != '.') {
            each(std::atoi(e->d_name), base + e->d_name);
        }
    }
    closedir(dir);
}

}  // namespace

// The threads alive now: one that ended since an earlier look takes its
// time with it, and none of the processes weighed here ends its threads
// while it plays.
double ProcessCpu(pid_t pid) {
    double cpu = 0;
    ForEachTask(pid, [&](int, const std::string& task) { cpu += TaskCpu(task); });
    return cpu;
}

std::map<int, ThreadFigures> Threads(pid_t pid) {
    std::map<int, ThreadFigures> out;
    ForEachTask(pid, [&](int id, const std::string& task) {
        ThreadFigures t;
        std::ifstream(task + "/comm") >> t.name;
        t.cpuSeconds = TaskCpu(task);
        std::ifstream status(task + "/status");
        for (std::string line; std::getline(status, line);) {
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0) {
                t.wakes = std::atol(line.c_str() + 24);
            }
        }
        out[id] = t;
    });
    return out;
}

void PrintThreads(const std::map<int, ThreadFigures>& before, const std::map<int, ThreadFigures>& after,
                  double seconds) {
    for (const auto& [id, t] : after) {
        const auto was = before.find(id);
        if (was == before.end()) {
            continue;
        }
        std::printf("    thread %-14s %6.2f ms CPU/s  %7.1f wakes/s\n", t.name.c_str(),
                    (t.cpuSeconds - was->second.cpuSeconds) * 1000 / seconds,
                    double(t.wakes - was->second.wakes) / seconds);
    }
}

}  // namespace yb::bench
