// The generators rebuild the committed tunes byte for byte.
#include <gtest/gtest.h>

#include "tests/support/Files.h"
#include "tests/support/Process.h"

namespace modstream {
namespace {

// Runs the generator with a path in a fresh temporary folder as its only argument and compares the
// result with the committed file of the same name. The ASSERT inside returns from this helper
// only, not from the calling test.
void expectRebuilt(const std::string& generator, const std::string& tune) {
    const yb::test::TempDir dir("yb-modstream");
    const std::filesystem::path out = dir.Path() / tune;
    const yb::test::Finished r = yb::test::Run({generator, out.string()});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const std::vector<std::uint8_t> rebuilt = yb::test::ReadFile(out);
    const std::vector<std::uint8_t> committed = yb::test::ReadFile(yb::test::TunePath(tune));
    // Checked apart from the contents, so that a failure shows both sizes.
    EXPECT_EQ(rebuilt.size(), committed.size());
    EXPECT_TRUE(rebuilt == committed) << tune << " differs from its generator's output";
}

TEST(TuneGenerators, XmgenRebuildsFeliz) {
#ifdef YB_XMGEN
    expectRebuilt(YB_XMGEN, "feliz.xm");
#else
    GTEST_SKIP() << "built without the generators";
#endif
}

TEST(TuneGenerators, Mp3genRebuildsWishYou) {
#ifdef YB_MP3GEN
    // A machine without lame reports the test as skipped, not failed.
    if (!yb::test::FindProgram("lame")) {
        GTEST_SKIP() << "lame is not installed";
    }
    expectRebuilt(YB_MP3GEN, "wishyou.mp3");
#else
    GTEST_SKIP() << "built without the generators";
#endif
}

}  // namespace
}  // namespace modstream
