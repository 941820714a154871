// The layer's bookkeeping on SDL's dummy output: which calls take effect
// and which handles name a live channel; and what a looping channel really
// sounds like through SDL's disk driver, sample for sample.
#include "playback/AudioLayer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>

#include "tests/playback/DiskCapture.h"
#include "tests/playback/Fixtures.h"

namespace yb::test {
namespace {

// Every test here needs the dummy driver chosen before Init opens the output, so that no sound
// hardware is required.
class DeviceAudioLayerTest : public ::testing::Test {
protected:
    void SetUp() override { setenv("SDL_AUDIODRIVER", "dummy", 1); }
};

TEST_F(DeviceAudioLayerTest, Handle0AndUnknownHandlesAreNoChannel) {
    DeviceAudioLayer layer{std::make_shared<SoundOutput>()};
    ASSERT_TRUE(layer.Init());
    // Nothing has been loaded yet, so 1 is as unknown as 77, although it looks like a likely first
    // handle.
    for (ChannelHandle none : {0u, 1u, 77u}) {
        EXPECT_FALSE(layer.SetFlags(none, kChannelLoop)) << none;
        EXPECT_FALSE(layer.Start(none)) << none;
        EXPECT_FALSE(layer.Stop(none)) << none;
    }
}

TEST_F(DeviceAudioLayerTest, InitOpensOnceAndLoadsNeedTheOutput) {
    const Bytes module = MakeTinyXm();
    DeviceAudioLayer layer{std::make_shared<SoundOutput>()};
    EXPECT_EQ(layer.LoadModule(module), 0u) << "no output yet";
    EXPECT_TRUE(layer.Init());
    EXPECT_FALSE(layer.Init()) << "already open: nothing happens";
    EXPECT_NE(layer.LoadModule(module), 0u);
    // The second Release finds nothing open and must do no harm; loading then fails just as it did
    // before the first Init.
    layer.Release();
    layer.Release();
    EXPECT_EQ(layer.LoadModule(module), 0u) << "released: no output";
}

TEST_F(DeviceAudioLayerTest, HandlesAreLiveUntilReleaseAndNeverRepeatOrZero) {
    const Bytes module = MakeTinyXm();
    const Bytes stream = EncodeSineMp3(4410);
    DeviceAudioLayer layer{std::make_shared<SoundOutput>()};
    // The set outlives both rounds, so a handle given again after Release and a new Init is caught
    // as well as a repeat within one round.
    std::set<ChannelHandle> seen;
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(layer.Init());
        const ChannelHandle a = layer.CreateStream(stream);
        const ChannelHandle b = layer.LoadModule(module);
        for (ChannelHandle h : {a, b}) {
            EXPECT_NE(h, 0u);
            EXPECT_TRUE(seen.insert(h).second) << "handle " << h << " given twice";
            EXPECT_TRUE(layer.SetFlags(h, kChannelLoop));
            EXPECT_TRUE(layer.Start(h));
        }
        EXPECT_TRUE(layer.Stop(a));
        layer.Release();
        // This channel was started and not stopped, so Release has to end a playing channel too,
        // not only idle ones.
        EXPECT_FALSE(layer.Start(b)) << "Release frees every channel";
    }
}

constexpr std::size_t kRate = 44100;

struct LoopCase {
    const char* name;
    bool module;
};
void PrintTo(const LoopCase& c, std::ostream* os) { *os << c.name; }

class LayerLoopTest : public ::testing::TestWithParam<LoopCase> {};

// For the stream, one pass is 44100 / 4 = 11025 frames. Playing 2.5 passes gives 27562 frames,
// which crosses the end twice, and the four expected passes (44100 frames) leave the comparison
// enough to match against.
TEST_P(LayerLoopTest, StartsLoopsPastTheEndAndStopsAtOnce) {
    const bool module = GetParam().module;
    const Bytes image = module ? MakeTinyXm() : EncodeSineMp3(kRate / 4);
    const std::size_t length = module ? 2 * kTinyXmOrderFrames : kRate / 4;
    // The module is rendered with looping on, in one run, while the stream is decoded once and
    // repeated: each pass of the stream must therefore match the first exactly, with no gap at the
    // seam.
    const Frames expected = module ? RenderModuleDirect(image, 4 * length, true) : Repeat(DecodeMp3Direct(image), 4);
    // The capture is set up before the layer opens its output. This suite does not use the
    // dummy-driver fixture, because it needs the samples themselves.
    DiskCapture capture("loop.raw");
    DeviceAudioLayer layer{std::make_shared<SoundOutput>()};
    ASSERT_TRUE(layer.Init());
    const ChannelHandle channel = module ? layer.LoadModule(image) : layer.CreateStream(image);
    ASSERT_NE(channel, 0u);
    layer.SetFlags(channel, kChannelLoop);
    layer.Start(channel);
    PlayFrames(layer, length * 5 / 2);
    layer.Stop(channel);
    // Keeps the output running for 11025 frames after the stop, so that late sound would be
    // recorded. At least 4410 of them must count as the tail below.
    PlayFrames(layer, kRate / 4);
    // The output is closed before the capture is read, so the comparison sees the finished
    // recording.
    layer.Release();

    const Comparison c = Compare(capture.Read(), expected);
    EXPECT_GE(c.matching, 2 * length) << "plays on past its end, exactly";
    EXPECT_TRUE(c.silentAfter) << "a gap or a wrong frame while playing, or sound after the stop";
    EXPECT_GE(c.tail, kRate / 10) << "the stop came late";
    EXPECT_EQ(layer.UnderrunFrames(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Kinds, LayerLoopTest, ::testing::Values(LoopCase{"Stream", false}, LoopCase{"Module", true}),
                         [](const ::testing::TestParamInfo<LoopCase>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace yb::test
