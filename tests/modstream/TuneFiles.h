// Helpers for the tests of the module and stream tunes: reading files,
// finding and running the command-line tools they check against.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace modstream {

std::vector<std::uint8_t> readFile(const std::filesystem::path& path);

// assets/tunes/<name> in the source tree.
std::filesystem::path tunePath(const std::string& name);

// The program's full path if it is on PATH.
std::optional<std::filesystem::path> findProgram(const std::string& name);

struct RunResult {
    int exitCode = -1;
    std::string output;  // stdout and stderr together
};

// Runs `argv` (argv[0] a full path) without a shell and waits for it.
RunResult run(const std::vector<std::string>& argv);

// A fresh directory under the system's temporary directory, removed with
// everything in it when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace modstream
