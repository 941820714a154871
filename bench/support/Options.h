// The benches' command-line options, all of the form --name=N or --flag.
#pragma once

#include <cstdlib>
#include <cstring>

namespace yb::bench {

// N of the last "--name=N" given (`name` with its "="), or `fallback`.
inline int IntOption(int argc, char** argv, const char* name, int fallback) {
    const std::size_t length = std::strlen(name);
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], name, length) == 0) {
            fallback = std::atoi(argv[i] + length);
        }
    }
    return fallback;
}

// Whether `flag` was given.
inline bool FlagOption(int argc, char** argv, const char* flag) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], flag) == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace yb::bench
