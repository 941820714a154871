// Per-process and per-thread figures from /proc: CPU time and wake-ups
// (voluntary context switches).
#pragma once

#include <sys/types.h>

#include <map>
#include <string>

namespace yb::bench {

struct ThreadFigures {
    std::string name;
    double cpuSeconds = 0;
    long wakes = 0;
};

// CPU seconds so far of the process's live threads, by the scheduler's own
// count in nanoseconds.
double ProcessCpu(pid_t pid);

// Every thread of the process, by thread id.
std::map<int, ThreadFigures> Threads(pid_t pid);

// Prints each thread's CPU (ms per second) and wakes per second between two
// snapshots taken `seconds` apart.
void PrintThreads(const std::map<int, ThreadFigures>& before, const std::map<int, ThreadFigures>& after,
                  double seconds);

}  // namespace yb::bench
