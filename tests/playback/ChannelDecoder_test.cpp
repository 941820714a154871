// The decoders on their own: exact against a direct decode, looping at the
// right place, refusing what is not audio.
#include "playback/ChannelDecoder.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/playback/Fixtures.h"

namespace yb::test {
namespace {

// Holds what a decoder renders against a direct decode of the same image, sample for sample.
// Frames are interleaved stereo, so frame counts are doubled to index samples. RenderAll makes a
// single Render call and cuts its buffer to the frame count returned, so a decoder that ends early
// gives a shorter result. The stream tests share one encoded MP3 and its direct decode, while the
// module tests build their own tiny XM.
Frames RenderAll(ChannelDecoder& decoder, std::size_t frames) {
    Frames out(frames * 2);
    out.resize(decoder.Render(out.data(), frames) * 2);
    return out;
}

// Both `from` and `count` are in frames, and the range must lie inside `frames`, as nothing is
// clamped here.
Frames Slice(const Frames& frames, std::size_t from, std::size_t count) {
    return Frames(frames.begin() + static_cast<std::ptrdiff_t>(from * 2),
                  frames.begin() + static_cast<std::ptrdiff_t>((from + count) * 2));
}

class StreamDecoderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Encoded and decoded once for the whole suite; the tests only read the pair, each through
        // a decoder of its own.
        image_ = new Bytes(EncodeSineMp3(11025));
        direct_ = new Frames(DecodeMp3Direct(*image_));
    }
    static void TearDownTestSuite() {
        delete image_;
        delete direct_;
    }
    static Bytes* image_;
    static Frames* direct_;
};
Bytes* StreamDecoderTest::image_ = nullptr;
Frames* StreamDecoderTest::direct_ = nullptr;

TEST_F(StreamDecoderTest, PlaysOnceExactlyAsDirectDecodeThenEnds) {
    auto decoder = OpenStreamDecoder(*image_);
    ASSERT_NE(decoder, nullptr);
    EXPECT_EQ(direct_->size(), 11025u * 2) << "gapless decode keeps the encoded length";
    // Asks for more than the 11025 frames there are: equality covers the length too, so the
    // decoder must stop exactly at the end.
    EXPECT_EQ(RenderAll(*decoder, 20000), *direct_);
    EXPECT_EQ(RenderAll(*decoder, 100).size(), 0u);
}

TEST_F(StreamDecoderTest, LoopGoesOnFromFirstFrameSampleExact) {
    auto decoder = OpenStreamDecoder(*image_);
    decoder->SetLoop(true);
    const std::size_t length = direct_->size() / 2;
    // Two and a half passes, 2 * 11025 + 5512 = 27562 frames, cross the loop point twice.
    const Frames looped = RenderAll(*decoder, 2 * length + length / 2);
    // The slices below reach the last frame, so a short render has to end the test here.
    ASSERT_EQ(looped.size(), (2 * length + length / 2) * 2);
    EXPECT_EQ(Slice(looped, 0, length), *direct_);
    EXPECT_EQ(Slice(looped, length, length), *direct_);
    EXPECT_EQ(Slice(looped, 2 * length, length / 2), Slice(*direct_, 0, length / 2));
}

TEST_F(StreamDecoderTest, RewindAfterPlayingStartsOver) {
    auto decoder = OpenStreamDecoder(*image_);
    RenderAll(*decoder, 3000);
    decoder->Rewind();
    EXPECT_EQ(RenderAll(*decoder, 20000), *direct_);
}

TEST(ModuleDecoderTest, LoopsAtRestartPositionSampleExact) {
    const Bytes image = MakeTinyXm();
    auto decoder = OpenModuleDecoder(image);
    ASSERT_NE(decoder, nullptr);
    decoder->SetLoop(true);
    const std::size_t order = kTinyXmOrderFrames;
    const Frames played = RenderAll(*decoder, 4 * order);
    EXPECT_EQ(played, RenderModuleDirect(image, 4 * order, true));
    // After the end (two orders): order 1 again, the restart position.
    const Frames fromRestart = RenderModuleDirect(image, order, false, 1);
    EXPECT_EQ(Slice(played, 2 * order, order), fromRestart);
    EXPECT_EQ(Slice(played, 3 * order, order), fromRestart);
    // The orders play as 0, 1, 1, 1. If both sounded alike, a restart at order 0 would pass the
    // two checks above.
    EXPECT_NE(Slice(played, 0, order), fromRestart);
}

TEST(ModuleDecoderTest, WithoutLoopEnds) {
    const Bytes image = MakeTinyXm();
    auto decoder = OpenModuleDecoder(image);
    EXPECT_EQ(RenderAll(*decoder, 4 * kTinyXmOrderFrames), RenderModuleDirect(image, 4 * kTinyXmOrderFrames, false));
    EXPECT_EQ(RenderAll(*decoder, 100).size(), 0u);
}

TEST(DecoderRefusalTest, BytesThatAreNotTheirFormatGiveNoDecoder) {
    const std::string text = "Merry Christmas and a happy new year! ";
    std::string longText;
    for (int i = 0; i < 200; ++i) {
        longText += text;
    }
    const Bytes notAudio(longText.begin(), longText.end());
    const Bytes zeros(4096, 0);
    const Bytes module = MakeTinyXm();
    const Bytes stream = EncodeSineMp3(4410);
    struct Case {
        const char* what;
        const Bytes& image;
        bool stream;
    };
    // The braces keep each empty Bytes temporary alive as long as the array, though `image` is
    // only a reference. Each opener also gets a valid image of the other kind.
    const Case cases[] = {
        {"empty", Bytes{}, true},  {"text", notAudio, true},  {"zeros", zeros, true},  {"a module", module, true},
        {"empty", Bytes{}, false}, {"text", notAudio, false}, {"zeros", zeros, false}, {"an MP3", stream, false},
    };
    for (const Case& c : cases) {
        const auto decoder = c.stream ? OpenStreamDecoder(c.image) : OpenModuleDecoder(c.image);
        EXPECT_EQ(decoder, nullptr) << (c.stream ? "stream from " : "module from ") << c.what;
    }
}

}  // namespace
}  // namespace yb::test
