// The committed tunes load in libsidplay2 and their first 30 seconds
// render as music: no silent stretch, many pitches, all three voices.
#include "tests/assets/AudioAnalysis.h"
#include "tests/assets/SidRender.h"
#include "tests/assets/TuneFiles.h"

#include <gtest/gtest.h>

#include <string>

namespace sidtunes {
namespace {

constexpr double kAudible = 300;  // RMS of 16-bit samples, about -40 dBFS
constexpr double kSilent = 100;   // what is left with every voice muted: about 30

class TuneMusic : public testing::TestWithParam<TuneFile> {};

TEST_P(TuneMusic, ThirtySecondsWithoutSilenceAndWithManyPitches) {
    const auto samples = renderTune(committedBytes(GetParam()), 30);
    ASSERT_EQ(samples.size(), 30u * kSampleRate) << "the tune did not load";
    EXPECT_GT(quietestWindow(samples, 2.0), kAudible) << "a 2 s window is (nearly) silent";
    EXPECT_GE(dominantPitches(samples).size(), 12u);
}

TEST_P(TuneMusic, EachVoiceSoundsOnItsOwn) {
    const auto psid = committedBytes(GetParam());
    const auto none = renderTune(psid, 4, 0b111);
    ASSERT_FALSE(none.empty());
    EXPECT_LT(rms(none, 0, none.size()), kSilent) << "muting all voices must silence the tune";
    for (unsigned voice = 0; voice < 3; ++voice) {
        const auto alone = renderTune(psid, 10, 0b111 & ~(1u << voice));
        ASSERT_FALSE(alone.empty());
        EXPECT_GT(rms(alone, 0, alone.size()), kAudible) << "voice " << voice + 1;
        EXPECT_GE(dominantPitches(alone).size(), 3u) << "voice " << voice + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(Tunes, TuneMusic, testing::ValuesIn(kTunes),
                         [](const auto& tune) { return testName(tune.param); });

}  // namespace
}  // namespace sidtunes
