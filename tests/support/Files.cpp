/*
 * Reads and writes whole files in binary mode and ties a temporary folder to an object's lifetime.
 * ReadFile throws when a file cannot be opened, while ReadText returns an empty string.
 * ReadSamples builds on ReadText, so a missing capture gives no samples.
 */
#include "tests/support/Files.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace yb::test {

std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot open " + path.string());
    }
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::int16_t> ReadSamples(const std::filesystem::path& path) {
    const std::string bytes = ReadText(path);
    // The division drops a half-written last sample: 7 bytes give 3 samples, and only 6 bytes are
    // copied.
    std::vector<std::int16_t> samples(bytes.size() / sizeof(std::int16_t));
    // A capture just reopened by its output is empty, and memcpy must not
    // see the null data pointers of two empty containers.
    if (!samples.empty()) {
        std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(std::int16_t));
    }
    return samples;
}

void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
    // The temporary stream closes at the end of this statement, so its buffer is flushed before
    // the function returns.
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::filesystem::path TunePath(const std::string& name) {
    return std::filesystem::path(YB_SOURCE_ROOT) / "assets" / "tunes" / name;
}

TempDir::TempDir(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot make a folder like " + pattern);
    }
    // Only now does the pattern hold the real name, as mkdtemp has filled in the X's.
    path_ = pattern;
}

TempDir::~TempDir() {
    // The error_code overload reports a failed removal without a filesystem exception, which would
    // end the program if it left a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace yb::test
