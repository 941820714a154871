// The helpers every test leans on: temporary folders leave nothing behind,
// and a program run hands back its status and just the output asked for.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "tests/support/Files.h"
#include "tests/support/Process.h"

namespace yb::test {
namespace {

TEST(TempDir, StartsEmptyAndGoesWithEverythingInIt) {
    std::filesystem::path kept;
    {
        const TempDir dir("yb-support");
        kept = dir.Path();
        EXPECT_TRUE(std::filesystem::is_empty(kept));
        std::filesystem::create_directories(kept / "a" / "b");
        WriteFile(dir.File("a/b/c.bin"), "bytes");
        EXPECT_EQ(ReadText(dir.File("a/b/c.bin")), "bytes");
    }
    EXPECT_FALSE(std::filesystem::exists(kept));
}

TEST(ReadFile, ThrowsForAMissingFileWhereReadTextGivesNothing) {
    const TempDir dir("yb-support");
    EXPECT_THROW(ReadFile(dir.File("none")), std::runtime_error);
    EXPECT_EQ(ReadText(dir.File("none")), "");
    EXPECT_TRUE(ReadSamples(dir.File("none")).empty());
}

TEST(Run, HandsBackTheExitStatusAndOnlyTheStreamsAskedFor) {
    struct Case {
        Capture capture;
        const char* output;
    };
    const Case cases[] = {{Capture::Output, "out\n"}, {Capture::Errors, "err\n"}, {Capture::Both, "out\nerr\n"}};
    for (const Case& c : cases) {
        const Finished run = test::Run({"sh", "-c", "echo out; echo err >&2; exit 3"}, {}, c.capture);
        EXPECT_EQ(run.exitCode, 3) << c.output;
        EXPECT_EQ(run.output, c.output);
    }
}

}  // namespace
}  // namespace yb::test
