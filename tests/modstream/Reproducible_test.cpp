// The generators rebuild the committed tunes byte for byte.
#include "TuneFiles.h"

#include <gtest/gtest.h>

namespace modstream {
namespace {

// Hands the generator a single argument, the output path in a fresh directory, so the committed
// tune is read but never written. The bytes are compared with == inside EXPECT_TRUE, so a mismatch
// prints the tune's name and not two whole byte vectors.
void expectRebuilt(const std::string& generator, const std::string& tune)
{
    TempDir dir;
    const std::filesystem::path out = dir.path() / tune;
    const RunResult r = run({generator, out.string()});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const std::vector<std::uint8_t> rebuilt = readFile(out);
    const std::vector<std::uint8_t> committed = readFile(tunePath(tune));
    EXPECT_EQ(rebuilt.size(), committed.size());
    EXPECT_TRUE(rebuilt == committed) << tune << " differs from its generator's output";
}

TEST(TuneGenerators, XmgenRebuildsFeliz)
{
#ifdef YB_XMGEN
    expectRebuilt(YB_XMGEN, "feliz.xm");
#else
    GTEST_SKIP() << "built without the generators";
#endif
}

TEST(TuneGenerators, Mp3genRebuildsWishYou)
{
#ifdef YB_MP3GEN
    // Skipping returns from the test here, so the generator is not run on a machine without lame.
    if (!findProgram("lame"))
        GTEST_SKIP() << "lame is not installed";
    expectRebuilt(YB_MP3GEN, "wishyou.mp3");
#else
    GTEST_SKIP() << "built without the generators";
#endif
}

}  // namespace
}  // namespace modstream
