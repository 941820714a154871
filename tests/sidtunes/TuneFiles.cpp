/*
 * Locates the committed tunes, derives their test names, and reads files and makes directories for
 * the tests.
 */
#include "TuneFiles.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace sidtunes {

std::string committedPath(const TuneFile& tune)
{
    return std::string(YB_SOURCE_ROOT) + "/assets/tunes/" + tune.file;
}

std::string testName(const TuneFile& tune)
{
    const std::string file = tune.file;
    return file.substr(0, file.find('.'));
}

std::vector<std::uint8_t> readBytes(const std::string& path)
{
    // A file that cannot be opened reads as empty, with no error.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string makeTempDir()
{
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/yb-sidtunes-XXXXXX";
    // mkdtemp replaces the six X's in place, so the pattern must be writable and afterwards holds
    // the path to return.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    return pattern;
}

}  // namespace sidtunes
