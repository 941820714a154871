// Files for the tests and benches: reading them whole, the committed tunes,
// and a temporary folder that goes with its owner.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace yb::test {

// The whole file; throws std::runtime_error if it cannot be opened.
std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path);

// What a file holds so far: empty while it is not there yet (a log, a
// capture that a sound output has still to open).
std::string ReadText(const std::filesystem::path& path);

// A raw 16-bit capture as written so far, whole samples only.
std::vector<std::int16_t> ReadSamples(const std::filesystem::path& path);

// Writes the file anew with `bytes`.
void WriteFile(const std::filesystem::path& path, std::string_view bytes);

// assets/tunes/<name> in the source tree.
std::filesystem::path TunePath(const std::string& name);

// A fresh folder under the system's temporary folder, named
// <prefix>-XXXXXX, removed with everything in it when the object goes.
// Throws std::runtime_error if it cannot be made.
class TempDir {
public:
    explicit TempDir(const std::string& prefix = "yb-test");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& Path() const { return path_; }
    // A file name inside the folder, as a string for the C-style callers.
    std::string File(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

}  // namespace yb::test
