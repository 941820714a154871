// CPU time of this process and of each of its threads, for the benches.
#pragma once

#include <sys/resource.h>
#include <time.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace yb::bench {

// User and system CPU seconds of the whole process so far.
inline double CpuSeconds() {
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    const auto seconds = [](timeval t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(use.ru_utime) + seconds(use.ru_stime);
}

// CPU microseconds of the calling thread so far.
inline double ThreadCpuUs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

// CPU microseconds of the whole process so far, every thread's together.
inline double ProcessCpuUs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

// CPU seconds of each live thread so far, summed by thread name.
inline std::map<std::string, double> ThreadCpu() {
    std::map<std::string, double> cpu;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream commFile(task.path() / "comm");
        std::ifstream statFile(task.path() / "schedstat");
        std::string comm;
        double nanoseconds = 0;
        if (std::getline(commFile, comm) && statFile >> nanoseconds) {
            cpu[comm] += nanoseconds / 1e9;
        }
    }
    return cpu;
}

// What each thread spent between two ThreadCpu() readings.
inline std::map<std::string, double> ThreadCpuSince(const std::map<std::string, double>& before) {
    std::map<std::string, double> spent = ThreadCpu();
    for (auto& [name, cpu] : spent) {
        const auto then = before.find(name);
        cpu -= then == before.end() ? 0 : then->second;
    }
    return spent;
}

}  // namespace yb::bench
