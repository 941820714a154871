// The four committed PSID tunes and small file helpers for their tests.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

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

std::string committedPath(const TuneFile& tune);

// The file name without ".sid", for test names.
std::string testName(const TuneFile& tune);
std::vector<std::uint8_t> readBytes(const std::string& path);

// A fresh, empty directory under the system's temporary directory.
std::string makeTempDir();

}  // namespace sidtunes
