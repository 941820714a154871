/*
 * Reads CPU time and wake-up counts from Linux's /proc. ProcessCpu and Threads share StatCpu, for
 * a whole process and for each of its tasks. The figures are running totals, so PrintThreads
 * subtracts two snapshots and divides by the seconds between them.
 */
#include "bench/pulse/Measure.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tests/support/Files.h"

namespace yb::bench {
namespace {

// utime + stime of a stat file, in seconds.
double StatCpu(const std::string& path) {
    const std::string all = test::ReadText(path);
    // The command name in parentheses may itself hold spaces or ')', so fields are counted from
    // the last one.
    const auto close = all.rfind(')');
    if (close == std::string::npos) {
        return 0;
    }
    // Starts at field 3; skipping eleven leads to utime and stime, fields 14 and 15, in clock
    // ticks.
    std::istringstream fields(all.substr(close + 2));
    std::string skip;
    for (int i = 0; i < 11; ++i) {
        fields >> skip;
    }
    long user = 0, system = 0;
    fields >> user >> system;
    return double(user + system) / double(sysconf(_SC_CLK_TCK));
}

}  // namespace

double ProcessCpu(pid_t pid) { return StatCpu("/proc/" + std::to_string(pid) + "/stat"); }

std::map<int, ThreadFigures> Threads(pid_t pid) {
    std::map<int, ThreadFigures> out;
    const std::string base = "/proc/" + std::to_string(pid) + "/task/";
    DIR* dir = opendir(base.c_str());
    if (dir == nullptr) {
        return out;
    }
    while (dirent* e = readdir(dir)) {
        if (e->d_name[0] == '.') {
            continue;
        }
        const std::string task = base + e->d_name;
        ThreadFigures t;
        std::ifstream(task + "/comm") >> t.name;
        t.cpuSeconds = StatCpu(task + "/stat");
        std::ifstream status(task + "/status");
        for (std::string line; std::getline(status, line);) {
            // Matching at position 0 keeps out the "nonvoluntary_ctxt_switches:" line; the prefix
            // is 24 characters long.
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0) {
                t.wakes = std::atol(line.c_str() + 24);
            }
        }
        out[std::atoi(e->d_name)] = t;
    }
    closedir(dir);
    return out;
}

void PrintThreads(const std::map<int, ThreadFigures>& before, const std::map<int, ThreadFigures>& after,
                  double seconds) {
    for (const auto& [id, t] : after) {
        // A thread started after the first snapshot has no baseline, so it is left out.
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
