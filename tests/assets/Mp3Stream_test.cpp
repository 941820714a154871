// The stream tune "We wish u a merry": every frame in the stated format,
// no tags, about 115 s, and decodable by libmpg123 from memory.
#include "tests/assets/Mp3Frames.h"

#include <gtest/gtest.h>
#include <mpg123.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "tests/support/Files.h"

namespace modstream {
namespace {

using yb::test::ReadFile;
using yb::test::TunePath;

// Samples per channel in an MPEG-1 Layer III frame.
constexpr double kSamplesPerFrame = 1152.0;

// The file is read once for the whole suite, and the tests share it without changing it.
class WishYouMp3 : public ::testing::Test {
protected:
    static void SetUpTestSuite() { file_ = ReadFile(TunePath("wishyou.mp3")); }
    static std::vector<std::uint8_t> file_;
};

std::vector<std::uint8_t> WishYouMp3::file_;

// Looks for text that lies wholly inside [from, to). With a range as long as the text, this is a
// plain comparison at one place.
bool contains(const std::vector<std::uint8_t>& bytes, std::size_t from, std::size_t to, const std::string& text) {
    return std::search(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                       bytes.begin() + static_cast<std::ptrdiff_t>(to), text.begin(),
                       text.end()) != bytes.begin() + static_cast<std::ptrdiff_t>(to);
}

TEST_F(WishYouMp3, HasNoTagAtEitherEnd) {
    // Has to stop the test: on a shorter file the subtractions below would wrap around.
    ASSERT_GT(file_.size(), 128u);
    EXPECT_FALSE(contains(file_, 0, 3, "ID3"));
    // An ID3v1 tag is the last 128 bytes and starts with TAG. The 3DI looked for below opens the
    // 10-byte footer of an ID3v2 tag placed at the end.
    EXPECT_FALSE(contains(file_, file_.size() - 128, file_.size() - 125, "TAG"));
    EXPECT_FALSE(contains(file_, file_.size() - 10, file_.size() - 7, "3DI"));
}

TEST_F(WishYouMp3, EveryFrameIsMpeg1LayerThreeAt128kJointStereoWithCrc) {
    const std::vector<FrameHeader> frames = walkFrames(file_);
    ASSERT_FALSE(frames.empty());
    for (const FrameHeader& f : frames) {
        SCOPED_TRACE("frame at byte " + std::to_string(f.offset));
        EXPECT_EQ(f.versionBits, 3);
        EXPECT_EQ(f.layerBits, 1);
        EXPECT_EQ(f.bitrateKbps, 128);
        EXPECT_EQ(f.sampleRate, 44100);
        EXPECT_EQ(f.modeBits, 1);
        EXPECT_TRUE(f.crcPresent);
        EXPECT_TRUE(f.crcMatches);
    }
    // walkFrames leaves out a frame it can't read instead of reporting it, so the checks in the
    // loop never see one. Comparing the end of the last frame with the file size shows that the
    // walk got all the way through.
    EXPECT_EQ(frames.back().offset + frames.back().size, file_.size()) << "bytes that are not frames at the end";
}

// An information frame has a valid header, so the test above would let it pass; its marker text
// gives it away.
TEST_F(WishYouMp3, FirstFrameIsAudioNotAnInformationFrame) {
    const std::vector<FrameHeader> frames = walkFrames(file_);
    ASSERT_FALSE(frames.empty());
    for (const char* marker : {"Xing", "Info", "LAME"}) {
        EXPECT_FALSE(contains(file_, 0, frames[0].size, marker)) << marker;
    }
}

// 115 s is about 4402 frames, and the tolerance of 2 s is about 77.
TEST_F(WishYouMp3, LastsAbout115Seconds) {
    const double seconds = static_cast<double>(walkFrames(file_).size()) * kSamplesPerFrame / 44100.0;
    EXPECT_NEAR(seconds, 115.0, 2.0);
}

struct Decoded {
    long rate = 0;
    int channels = 0;
    std::vector<short> samples;  // interleaved
    bool failed = false;
};

// Decodes the whole file in one go. All formats are cleared first and one is allowed again, so the
// output can't come in another rate or sample type. The file is handed over in a single feed after
// the feed is opened.
Decoded decode(const std::vector<std::uint8_t>& file) {
    Decoded out;
    mpg123_handle* h = mpg123_new(nullptr, nullptr);
    if (!h || mpg123_format_none(h) != MPG123_OK ||
        mpg123_format(h, 44100, MPG123_STEREO, MPG123_ENC_SIGNED_16) != MPG123_OK || mpg123_open_feed(h) != MPG123_OK ||
        mpg123_feed(h, file.data(), file.size()) != MPG123_OK) {
        out.failed = true;
        mpg123_delete(h);
        return out;
    }
    std::vector<unsigned char> buffer(1 << 16);
    for (;;) {
        std::size_t got = 0;
        const int rc = mpg123_read(h, buffer.data(), buffer.size(), &got);
        const auto* s = reinterpret_cast<const short*>(buffer.data());
        // Stored before the result code is looked at, because a read that ends the loop can still
        // have delivered samples.
        out.samples.insert(out.samples.end(), s, s + got / sizeof(short));
        // Reports the format and is no error; the loop reads on.
        if (rc == MPG123_NEW_FORMAT) {
            int encoding = 0;
            mpg123_getformat(h, &out.rate, &out.channels, &encoding);
        } else if (rc == MPG123_NEED_MORE || rc == MPG123_DONE) {
            // Nothing more will be fed, so a request for more input means the end, just as
            // MPG123_DONE does.
            break;
        } else if (rc != MPG123_OK) {
            out.failed = true;
            break;
        }
    }
    mpg123_delete(h);
    return out;
}

// Mean power of a non-empty range against full scale, taken over both channels together. The tiny
// addend keeps the logarithm finite: digital silence gives -200 dB.
double dbfs(const std::vector<short>& s, std::size_t from, std::size_t to) {
    double sum = 0.0;
    for (std::size_t i = from; i < to; ++i) {
        sum += static_cast<double>(s[i]) * s[i];
    }
    return 10.0 * std::log10(sum / static_cast<double>(to - from) / (32768.0 * 32768.0) + 1e-20);
}

TEST_F(WishYouMp3, DecodesWithLibmpg123IntoMusicThatEndsCleanly) {
    const Decoded d = decode(file_);
    ASSERT_FALSE(d.failed);
    EXPECT_EQ(d.rate, 44100);
    EXPECT_EQ(d.channels, 2);
    const double frames = static_cast<double>(walkFrames(file_).size());
    // The decoder's count is halved because left and right alternate. It may differ from the
    // walk's by two frames, 2304 samples per channel.
    EXPECT_NEAR(static_cast<double>(d.samples.size()) / 2.0, frames * kSamplesPerFrame, 2 * kSamplesPerFrame);
    short peak = 0;
    for (short s : d.samples) {
        peak = std::max<short>(peak, static_cast<short>(std::abs(s)));
    }
    EXPECT_LT(peak, 32767) << "clipped";
    EXPECT_GT(peak, 32768 / 2) << "peaks below -6 dBFS";
    EXPECT_GT(dbfs(d.samples, 0, d.samples.size()), -22.0);
    // One second of interleaved stereo is 88200 values; the fifth of it used below is the last 0.2
    // s.
    const std::size_t second = 2 * 44100;
    EXPECT_GT(dbfs(d.samples, 0, second), -40.0) << "the loop should start with music at once";
    EXPECT_LT(dbfs(d.samples, d.samples.size() - second / 5, d.samples.size()), -70.0)
        << "the last moment should be silence";
}

}  // namespace
}  // namespace modstream
