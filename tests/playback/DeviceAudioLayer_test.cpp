// The layer's bookkeeping on SDL's dummy output: which calls take effect
// and which handles name a live channel.
#include "playback/AudioLayer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "tests/playback/Fixtures.h"

namespace yb::test {
namespace {

// Walks real layers through Init, load, SetFlags, Start, Stop and Release, and checks the result
// of the calls rather than any sound. The fixture selects the dummy driver before each test body,
// so it is in place when a layer's Init opens the output.
class DeviceAudioLayerTest : public ::testing::Test {
protected:
    void SetUp() override { setenv("SDL_AUDIODRIVER", "dummy", 1); }
};

TEST_F(DeviceAudioLayerTest, Handle0AndUnknownHandlesAreNoChannel) {
    DeviceAudioLayer layer{std::make_shared<SoundOutput>()};
    ASSERT_TRUE(layer.Init());
    // The output is open but nothing is loaded, so a refusal here comes from the handle alone.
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
    layer.Release();
    // A second Release in a row must do no harm.
    layer.Release();
    EXPECT_EQ(layer.LoadModule(module), 0u) << "released: no output";
}

TEST_F(DeviceAudioLayerTest, HandlesAreLiveUntilReleaseAndNeverRepeatOrZero) {
    const Bytes module = MakeTinyXm();
    const Bytes stream = EncodeSineMp3(4410);
    DeviceAudioLayer layer{std::make_shared<SoundOutput>()};
    // Outlives both rounds, so a handle given again after Release and a new Init fails the insert
    // below.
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
        // Only `a` is stopped; `b` is still started when Release comes.
        EXPECT_TRUE(layer.Stop(a));
        layer.Release();
        EXPECT_FALSE(layer.Start(b)) << "Release frees every channel";
    }
}

}  // namespace
}  // namespace yb::test
