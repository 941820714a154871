// sidplayfp, a SID player independent of libsidplay2, plays every tune.
#include "tests/assets/AudioAnalysis.h"
#include "tests/assets/TuneFiles.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/Process.h"

namespace sidtunes {
namespace {

// The 16-bit samples of a WAV file's data chunk, channels interleaved.
std::vector<std::int16_t> wavSamples(const std::vector<std::uint8_t>& wav) {
    // Chunks start after the 12 bytes of "RIFF", file size and "WAVE"; each opens with a 4-byte id
    // and a 4-byte little-endian size.
    std::size_t at = 12;
    while (at + 8 <= wav.size()) {
        const std::size_t size =
            wav[at + 4] | wav[at + 5] << 8 | wav[at + 6] << 16 | static_cast<std::size_t>(wav[at + 7]) << 24;
        if (std::string(wav.begin() + at, wav.begin() + at + 4) == "data") {
            std::vector<std::int16_t> samples;
            // Stops at the chunk's end or the file's, whichever comes first, so a size field
            // larger than the data reads nothing past the buffer.
            for (std::size_t i = at + 8; i + 1 < std::min(wav.size(), at + 8 + size); i += 2) {
                samples.push_back(static_cast<std::int16_t>(wav[i] | wav[i + 1] << 8));
            }
            return samples;
        }
        // Chunks are padded to an even length that the size leaves out: size 5 moves on by 8 + 5 +
        // 1 = 14.
        at += 8 + size + (size & 1);
    }
    // Without a data chunk the result is empty, which the sample count check in the test then
    // reports.
    return {};
}

class Sidplayfp : public testing::TestWithParam<TuneFile> {};

TEST_P(Sidplayfp, RendersFourSecondsOfSound) {
    if (!yb::test::FindProgram("sidplayfp")) {
        GTEST_SKIP() << "sidplayfp is not installed";
    }
    const yb::test::TempDir dir("yb-sidtunes");
    const std::string wav = dir.File("tune.wav");
    const yb::test::Finished run =
        yb::test::Run({"sidplayfp", "-q", "-t4", "-w" + wav, yb::test::TunePath(GetParam().file).string()});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    const auto samples = wavSamples(yb::test::ReadFile(wav));
    ASSERT_GT(samples.size(), 44100u * 3);
    EXPECT_GT(rms(samples, 0, samples.size()), 300.0);
}

INSTANTIATE_TEST_SUITE_P(Tunes, Sidplayfp, testing::ValuesIn(kTunes),
                         [](const auto& tune) { return testName(tune.param); });

}  // namespace
}  // namespace sidtunes
