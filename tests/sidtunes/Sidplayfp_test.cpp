// sidplayfp, a SID player independent of libsidplay2, plays every tune.
#include "AudioAnalysis.h"
#include "Tools.h"
#include "TuneFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace sidtunes {
namespace {

// The 16-bit samples of a WAV file's data chunk, channels interleaved.
std::vector<std::int16_t> wavSamples(const std::vector<std::uint8_t>& wav)
{
    // Chunks start after the 12-byte RIFF header, each with a 4-byte id and a little-endian 4-byte
    // size.
    std::size_t at = 12;
    while (at + 8 <= wav.size()) {
        // The top byte is widened first: 0x80 << 24 as an int would turn negative and sign-extend
        // into a huge size.
        const std::size_t size = wav[at + 4] | wav[at + 5] << 8 | wav[at + 6] << 16 | static_cast<std::size_t>(wav[at + 7]) << 24;
        if (std::string(wav.begin() + at, wav.begin() + at + 4) == "data") {
            std::vector<std::int16_t> samples;
            // Stops at the end of the file if the size field claims more.
            for (std::size_t i = at + 8; i + 1 < std::min(wav.size(), at + 8 + size); i += 2)
                samples.push_back(static_cast<std::int16_t>(wav[i] | wav[i + 1] << 8));
            return samples;
        }
        // Odd chunks are padded to even: 5 payload bytes in a chunk at offset 12 put the next
        // header at 26.
        at += 8 + size + (size & 1);
    }
    return {};
}

class Sidplayfp : public testing::TestWithParam<TuneFile> {};

TEST_P(Sidplayfp, RendersFourSecondsOfSound)
{
    if (!haveProgram("sidplayfp"))
        GTEST_SKIP() << "sidplayfp is not installed";
    const std::string dir = makeTempDir();
    const std::string wav = dir + "/tune.wav";
    const int status = run("sidplayfp -q -t4 -w" + shellQuoted(wav) + " " + shellQuoted(committedPath(GetParam())) +
                           " >/dev/null 2>&1 </dev/null");
    const auto samples = wavSamples(readBytes(wav));
    // Removed before the checks, so a failed one leaves no directory behind.
    std::filesystem::remove_all(dir);
    EXPECT_EQ(status, 0);
    // This is 132,300 samples, three seconds of mono at 44,100 Hz; stopping here also keeps an
    // empty recording from rms.
    ASSERT_GT(samples.size(), 44100u * 3);
    EXPECT_GT(rms(samples, 0, samples.size()), 300.0);
}

INSTANTIATE_TEST_SUITE_P(Tunes, Sidplayfp, testing::ValuesIn(kTunes),
                         [](const auto& tune) { return testName(tune.param); });

}  // namespace
}  // namespace sidtunes
