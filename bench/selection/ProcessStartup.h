// Whole-process start-up: the real program, spawned on SDL's dummy video
// driver and its disk audio driver, timed until its sound reaches the
// capture file.
#pragma once

#include <string>

namespace yb::bench {

struct ProcessStartup {
    bool sounded = false;
    double firstBytesMs = 0;  // spawn until the capture file first grew
    double firstSoundMs = 0;  // spawn until it first held a non-zero sample
    std::string failure;      // why there is no figure, when sounded is false
};

// Spawns `exe`, polls its capture file about every millisecond for five
// seconds at most, then kills the process.
ProcessStartup TimeProcessStartup(const char* exe);

}  // namespace yb::bench
