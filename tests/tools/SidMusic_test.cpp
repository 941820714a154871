// The committed tunes are what the generator and acme make of the tune
// sources, each plays long before it repeats, and the generator refuses
// tunes the music routine would play wrongly.
#include "tests/assets/TuneFiles.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/support/Process.h"

namespace sidtunes {
namespace {

const std::string kGenerator = YB_SIDTUNE_GENERATOR;
const std::string kToolDir = std::string(YB_SOURCE_ROOT) + "/tools/sidmusic";

class TuneRebuild : public testing::Test {
protected:
    void SetUp() override {
        if (kGenerator.empty()) {
            GTEST_SKIP() << "built without the tools";
        }
    }

    // Runs the generator on a tune text; returns its exit status and
    // leaves its error output in errors_.
    int generate(const std::string& text) {
        std::ofstream(dir_.File("t.tune")) << text;
        const yb::test::Finished run = yb::test::Run(
            {kGenerator, dir_.File("t.tune"), kToolDir + "/player.a", dir_.File("t.a")}, {}, yb::test::Capture::Errors);
        errors_ = run.output;
        return run.exitCode;
    }

    yb::test::TempDir dir_{"yb-sidtunes"};
    std::string errors_;
};

TEST_F(TuneRebuild, GivesTheCommittedFilesByteForByte) {
    const yb::test::Finished build =
        yb::test::Run({kToolDir + "/build-tunes.sh", kGenerator, dir_.Path().string()}, {}, yb::test::Capture::Errors);
    ASSERT_EQ(build.exitCode, 0) << build.output;
    for (const TuneFile& tune : kTunes) {
        const auto rebuilt = yb::test::ReadFile(dir_.File(tune.file));
        EXPECT_FALSE(rebuilt.empty()) << tune.file;
        EXPECT_TRUE(rebuilt == committedBytes(tune)) << tune.file << " differs from its source";
    }
}

// How long each tune plays before it comes round again, as the generator
// counts it: none repeats within a minute and a half, and "Let it snow"
// grows through two choruses, over two minutes.
TEST_F(TuneRebuild, EveryTunePlaysLongBeforeItRepeats) {
    struct Length {
        const char* tune;
        double atLeastSeconds;
    };
    const Length lengths[] = {{"lastxmas", 90}, {"letitsnow", 120}, {"melekalikimaka", 90}, {"rudolph", 90}};
    for (const Length& l : lengths) {
        const yb::test::Finished run = yb::test::Run(
            {kGenerator, kToolDir + "/tunes/" + l.tune + ".tune", kToolDir + "/player.a", dir_.File("t.a")}, {},
            yb::test::Capture::Output);
        ASSERT_EQ(run.exitCode, 0) << l.tune;
        // "<title>: <rows> rows, <seconds> s before it loops"
        const std::size_t comma = run.output.find(", ");
        ASSERT_NE(comma, std::string::npos) << run.output;
        EXPECT_GE(std::stod(run.output.substr(comma + 2)), l.atLeastSeconds) << run.output;
    }
}

const char* const kHead = "title \"T\"\nauthor \"A\"\nreleased \"R\"\ngroove 6\nbar 16\nins i prog=pulse\n";
const char* const kBar = "pat p\n @i c4:8 e4:8 |\nend\n";

struct BadTune {
    const char* what;
    std::string body;
    const char* message;
};

const BadTune kBadTunes[] = {
    {"a note across the bar line", "pat q\n @i c4:8 d4:9 |\nend\n", "crosses a bar line"},
    {"a short bar", "pat q\n @i c4:8 | c4:16 |\nend\n", "bar of 8 rows"},
    {"voices out of step", std::string(kBar) + "song\n seq p | p | p*2\nend\n", "voices of a seq differ"},
    {"a note out of range", "pat h\n @i b6:16 |\nend\nsong\n seq h+31 | h | h\nend\n",
     "note out of range in pattern 'h'"},
    {"an unknown instrument", "pat q\n @lead c4:16 |\nend\n", "unknown instrument 'lead'"},
    {"a master volume out of range", "volume 16\n", "volume is 1 to 15"},
};

TEST_F(TuneRebuild, AcceptsAWellFormedTune) {
    EXPECT_EQ(generate(std::string(kHead) + kBar + "song\n seq p | p | p+7\nend\n"), 0) << errors_;
}

TEST_F(TuneRebuild, RefusesFaultyTunes) {
    for (const BadTune& bad : kBadTunes) {
        EXPECT_EQ(generate(kHead + bad.body), 1) << bad.what;
        EXPECT_NE(errors_.find(bad.message), std::string::npos) << bad.what << ": " << errors_;
    }
}

}  // namespace
}  // namespace sidtunes
