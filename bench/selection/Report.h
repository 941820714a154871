// The figures of the selection bench and how they are printed: markdown
// tables of median and maximum, each against its goal.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bench/selection/ProcessStartup.h"

namespace yb::bench {

struct Switch {
    const char* name;
    int32_t from;
    int32_t to;
};

// Every kind of switch; songs 1 to 4 are SID tunes, 5 the stream, 6 the module.
inline constexpr Switch kSwitches[] = {
    {"SID → SID", 1, 2},    {"SID → stream", 2, 5},    {"stream → module", 5, 6}, {"module → SID", 6, 3},
    {"stream → SID", 5, 4}, {"module → stream", 6, 5}, {"same SID again", 4, 4},
};

// Milliseconds of each run.
struct StartupFigures {
    std::vector<double> sidPick;
    std::vector<double> streamPick;
    int misses = 0;  // runs with no sound
    void Add(bool sid, bool sounded, double ms);
};

// Milliseconds from the click of each run.
struct SwitchFigures {
    std::vector<double> firstSound;
    std::vector<double> selectReturns;
    std::vector<double> closeBegan;     // the previous tune's output began to close
    std::vector<double> close;          // the close itself
    std::vector<double> afterSilence;   // output closed until the first sound
    std::vector<double> startReturned;  // to the stream or module: closed until Start returned
    std::vector<double> firstPull;      // ... and Start returned until the device's first pull
    int misses = 0;                     // runs with no sound or no close
};

std::string Fmt(double ms);
void PrintDefinitions();
void PrintProcessRun(const ProcessStartup& run);
void PrintTables(const std::vector<ProcessStartup>& process, const StartupFigures& startup,
                 const std::vector<SwitchFigures>& switches);

}  // namespace yb::bench
