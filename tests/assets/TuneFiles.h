// The four committed PSID tunes, for tables of test cases.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/Files.h"

namespace sidtunes {

struct TuneFile {
    const char* file;   // name under assets/tunes
    const char* title;  // the PSID name field
};

inline const TuneFile kTunes[] = {
    {"lastxmas.sid", "Last Xmas"},
    {"letitsnow.sid", "Let it snow"},
    {"melekalikimaka.sid", "Mele kalikimaka"},
    {"rudolph.sid", "Rudolph"},
};

// Lets test output name the tune instead of dumping its bytes.
inline void PrintTo(const TuneFile& tune, std::ostream* out) { *out << tune.file; }

inline std::vector<std::uint8_t> committedBytes(const TuneFile& tune) {
    return yb::test::ReadFile(yb::test::TunePath(tune.file));
}

// The file name without ".sid", for test names.
inline std::string testName(const TuneFile& tune) {
    const std::string file = tune.file;
    return file.substr(0, file.find('.'));
}

}  // namespace sidtunes
