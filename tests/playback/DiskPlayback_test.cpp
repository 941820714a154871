// What the output really sounds like: SDL's disk driver writes every buffer
// the layer fills to a file, in real time, and the file is held against a
// direct decode of the same image, sample for sample.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "assets/Resources.h"
#include "playback/ModStreamPlayer.h"
#include "tests/playback/Fixtures.h"
#include "tests/playback/RecordingLayer.h"
#include "tests/support/Files.h"

namespace yb::test {
namespace {

constexpr std::size_t kRate = 44100;

// Sends the output of every layer opened from now on into a file.
class DiskCapture {
public:
    explicit DiskCapture(const std::string& name) : path_(dir_.File(name)) {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", path_.c_str(), 1);
    }
    ~DiskCapture() { setenv("SDL_AUDIODRIVER", "dummy", 1); }
    Frames Read() const { return ReadSamples(path_); }

private:
    TempDir dir_{"yb-modstream-play"};
    std::string path_;
};

// Lets the output pull `frames` more frames; a hang guard, not a timing.
void PlayFrames(const DeviceAudioLayer& layer, std::size_t frames) {
    const uint64_t until = layer.PulledFrames() + frames;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (layer.PulledFrames() < until && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// Frames the output has written once a stopped play can leave no more in
// it: the output has gone on for a few buffers of silence. A hang guard,
// not a timing.
std::size_t WrittenAfterStop(const DiskCapture& capture) {
    const std::size_t stopped = capture.Read().size() / 2;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (capture.Read().size() / 2 < stopped + 4096 && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return capture.Read().size() / 2;
}

std::size_t FirstSound(const Frames& frames, std::size_t from = 0) {
    for (std::size_t i = from * 2; i < frames.size(); ++i) {
        if (frames[i] != 0) {
            return i / 2;
        }
    }
    return frames.size() / 2;
}

Frames Repeat(const Frames& once, int times) {
    Frames out;
    for (int i = 0; i < times; ++i) {
        out.insert(out.end(), once.begin(), once.end());
    }
    return out;
}

// The capture against the expected sound, lined up on their first sound.
struct Comparison {
    std::size_t lead = 0;      // frames of the capture before the expected sound
    std::size_t matching = 0;  // frames from there on equal to the expected
    bool silentAfter = true;   // every frame after the matching ones is 0
    std::size_t tail = 0;      // frames after the matching ones
};

Comparison Compare(const Frames& capture, const Frames& expected, std::size_t searchFrom = 0) {
    Comparison c;
    const std::size_t expectedLead = FirstSound(expected);
    c.lead = FirstSound(capture, searchFrom) - std::min(expectedLead, FirstSound(capture, searchFrom));
    const std::size_t n = std::min(capture.size() / 2 - c.lead, expected.size() / 2);
    while (c.matching < n && capture[(c.lead + c.matching) * 2] == expected[c.matching * 2] &&
           capture[(c.lead + c.matching) * 2 + 1] == expected[c.matching * 2 + 1]) {
        ++c.matching;
    }
    const auto rest = capture.begin() + static_cast<std::ptrdiff_t>((c.lead + c.matching) * 2);
    c.silentAfter = std::all_of(rest, capture.end(), [](int16_t s) { return s == 0; });
    c.tail = static_cast<std::size_t>(capture.end() - rest) / 2;
    return c;
}

struct LoopCase {
    const char* name;
    bool module;
};
void PrintTo(const LoopCase& c, std::ostream* os) { *os << c.name; }

class LayerLoopTest : public ::testing::TestWithParam<LoopCase> {};

TEST_P(LayerLoopTest, StartsLoopsPastTheEndAndStopsAtOnce) {
    const bool module = GetParam().module;
    const Bytes image = module ? MakeTinyXm() : EncodeSineMp3(kRate / 4);
    const std::size_t length = module ? 2 * kTinyXmOrderFrames : kRate / 4;
    const Frames expected = module ? RenderModuleDirect(image, 4 * length, true) : Repeat(DecodeMp3Direct(image), 4);
    DiskCapture capture("loop.raw");
    DeviceAudioLayer layer{std::make_shared<SoundOutput>()};
    ASSERT_TRUE(layer.Init());
    const ChannelHandle channel = module ? layer.LoadModule(image) : layer.CreateStream(image);
    ASSERT_NE(channel, 0u);
    layer.SetFlags(channel, kChannelLoop);
    layer.Start(channel);
    PlayFrames(layer, length * 5 / 2);
    layer.Stop(channel);
    PlayFrames(layer, kRate / 4);
    layer.Release();

    const Comparison c = Compare(capture.Read(), expected);
    EXPECT_GE(c.matching, 2 * length) << "plays on past its end, exactly";
    EXPECT_TRUE(c.silentAfter) << "a gap or a wrong frame while playing, or sound after the stop";
    EXPECT_GE(c.tail, kRate / 10) << "the stop came late";
    EXPECT_EQ(layer.UnderrunFrames(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Kinds, LayerLoopTest, ::testing::Values(LoopCase{"Stream", false}, LoopCase{"Module", true}),
                         [](const ::testing::TestParamInfo<LoopCase>& i) { return std::string(i.param.name); });

class TuneTest : public ::testing::TestWithParam<LoopCase> {};

TEST_P(TuneTest, FirstSecondsEqualDirectDecode) {
    const bool module = GetParam().module;
    const char* name = module ? "IDR_FELIZ" : "IDR_WISHYOU";
    const AudioImage resource = FindResource(name);
    if (resource.empty()) {
        GTEST_SKIP() << name << " is not embedded in this build";
    }
    const Bytes image(resource.begin(), resource.end());
    const Frames expected = module ? RenderModuleDirect(image, 3 * kRate, true) : DecodeMp3Direct(image);
    DiskCapture capture("tune.raw");
    DeviceAudioLayer layer{std::make_shared<SoundOutput>()};
    ModStreamPlayer player(layer);
    module ? player.PlayModule(name) : player.PlayStream(name);
    PlayFrames(layer, 5 * kRate / 2);
    module ? player.StopModule() : player.StopStream();

    const Comparison c = Compare(capture.Read(), expected);
    EXPECT_GE(c.matching, 2 * kRate);
    EXPECT_EQ(layer.UnderrunFrames(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Tunes, TuneTest, ::testing::Values(LoopCase{"Wishyou", false}, LoopCase{"Feliz", true}),
                         [](const ::testing::TestParamInfo<LoopCase>& i) { return std::string(i.param.name); });

TEST(PlayerOnDeviceTest, FailedLoadIsSilentAndTheOpenOutputServesTheNextPlay) {
    const std::string text(4096, 'x');
    const Bytes notAudio(text.begin(), text.end());
    const Bytes stream = EncodeSineMp3(kRate / 4);
    DeviceAudioLayer device{std::make_shared<SoundOutput>()};
    RecordingLayer layer(&device);
    layer.substitutes = {AudioImage(notAudio), AudioImage(stream)};
    ModStreamPlayer player(layer);
    DiskCapture capture("failed.raw");

    player.PlayStream("IDR_WISHYOU");
    EXPECT_EQ(player.StreamHandle, 0u);
    PlayFrames(device, kRate / 4);
    player.StopStream();
    player.PlayStream("IDR_WISHYOU");
    EXPECT_NE(player.StreamHandle, 0u);
    PlayFrames(device, kRate / 2);
    player.StopStream();

    const std::vector<std::string> calls = {"Init",         "CreateStream", "SetFlags 0 4", "Start 0", "Init",
                                            "CreateStream", "SetFlags 1 4", "Start 1",      "Stop 1",  "Release"};
    EXPECT_EQ(layer.calls, calls);
    // One capture from the first Init on: the output was not opened anew.
    const Comparison c = Compare(capture.Read(), Repeat(DecodeMp3Direct(stream), 4));
    EXPECT_GE(c.lead, kRate / 5) << "silence while the failed load 'played'";
    EXPECT_GE(c.matching, kRate / 2 - kRate / 20) << "the next play sounds";
}

TEST(PlayerOnDeviceTest, SameStreamAgainWhilePlayingStartsFromItsBeginning) {
    const Bytes stream = EncodeSineMp3(kRate / 2);
    const Frames once = DecodeMp3Direct(stream);
    DeviceAudioLayer device{std::make_shared<SoundOutput>()};
    RecordingLayer layer(&device);
    layer.substitutes = {AudioImage(stream), AudioImage(stream)};
    ModStreamPlayer player(layer);
    // One output for both plays: each is looked for behind what the
    // output had written once the play before it had stopped.
    DiskCapture capture("again.raw");
    Comparison c[2];
    for (Comparison& pass : c) {
        player.StopStream();
        player.StopModule();
        const std::size_t from = WrittenAfterStop(capture);
        player.PlayStream("IDR_WISHYOU");
        PlayFrames(device, kRate * 3 / 10);
        pass = Compare(capture.Read(), once, from);
    }
    EXPECT_GE(c[0].matching, kRate / 4);
    EXPECT_GE(c[1].matching, kRate / 4) << "the second play begins with the stream's first frame";
    player.StopStream();
}

}  // namespace
}  // namespace yb::test
