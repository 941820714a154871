// The player's calls into the layer, through the recording seam: which
// calls, in which order, with which handles; and what the player really
// sounds like through SDL's disk driver, held against a direct decode of the
// same image, sample for sample.
#include "playback/ModStreamPlayer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "assets/Resources.h"
#include "tests/playback/DiskCapture.h"
#include "tests/playback/Fixtures.h"
#include "tests/playback/RecordingLayer.h"

namespace yb::test {
namespace {

using ::testing::ElementsAreArray;

// No real tune: with no device behind it, the recording layer gives out a handle for these bytes,
// and 0 for the empty image below.
const unsigned char kSomeBytes[] = {1, 2, 3};
const AudioImage kGood(kSomeBytes);
const AudioImage kUnreadable{};

struct Script {
    const char* name;
    std::vector<AudioImage> images;  // what the loads get, in order
    std::function<void(ModStreamPlayer&)> run;
    std::vector<std::string> calls;
    // The player's public handles once the script has run; 0 means that nothing is loaded.
    uint32_t streamHandle;
    uint32_t moduleHandle;
};

void PrintTo(const Script& s, std::ostream* os) { *os << s.name; }

class PlayerCallsTest : public ::testing::TestWithParam<Script> {};

TEST_P(PlayerCallsTest, CallsTheLayerInOrder) {
    const Script& script = GetParam();
    RecordingLayer layer;
    // These take the place of the images the player looks up, so the scripts run the same whether
    // or not the tunes are embedded.
    layer.substitutes.assign(script.images.begin(), script.images.end());
    ModStreamPlayer player(layer);
    script.run(player);
    EXPECT_THAT(layer.calls, ElementsAreArray(script.calls));
    EXPECT_EQ(player.StreamHandle, script.streamHandle);
    EXPECT_EQ(player.ModuleHandle, script.moduleHandle);
}

const std::vector<std::string> kPlayStream1 = {"Init", "CreateStream", "SetFlags 1 4", "Start 1"};

// Takes the first list by value and extends the copy, so kPlayStream1 stays as it is for the other
// scripts.
std::vector<std::string> Then(std::vector<std::string> first, const std::vector<std::string>& next) {
    first.insert(first.end(), next.begin(), next.end());
    return first;
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, PlayerCallsTest,
    ::testing::Values(
        Script{"PlayStream", {kGood}, [](ModStreamPlayer& p) { p.PlayStream("IDR_WISHYOU"); }, kPlayStream1, 1, 0},
        Script{"PlayModule",
               {kGood},
               [](ModStreamPlayer& p) { p.PlayModule("IDR_FELIZ"); },
               {"Init", "LoadModule", "SetFlags 1 4", "Start 1"},
               0,
               1},
        Script{"StopWhenNothingPlaysCallsNothing",
               {},
               [](ModStreamPlayer& p) {
                   p.StopStream();
                   p.StopModule();
               },
               {},
               0,
               0},
        Script{"StopStreamStopsAndReleases",
               {kGood},
               [](ModStreamPlayer& p) {
                   p.PlayStream("IDR_WISHYOU");
                   p.StopStream();
                   // Adds no call: the module handle is 0, so the expected list ends with the
                   // stream's release.
                   p.StopModule();
               },
               Then(kPlayStream1, {"Stop 1", "Release"}),
               0,
               0},
        Script{"FailedLoadStillSetsFlagsAndStartsHandle0ThenStopCallsNothing",
               {kUnreadable},
               [](ModStreamPlayer& p) {
                   // The load yields handle 0, and the player passes it on to SetFlags and Start
                   // all the same. The stop then sees 0 and calls nothing, not even Release, so
                   // the output stays open.
                   p.PlayStream("IDR_WISHYOU");
                   p.StopStream();
               },
               {"Init", "CreateStream", "SetFlags 0 4", "Start 0"},
               0,
               0},
        Script{"SameStreamAgainReleasesAndStartsAnew",
               {kGood, kGood},
               [](ModStreamPlayer& p) {
                   p.PlayStream("IDR_WISHYOU");
                   p.StopStream();
                   p.StopModule();
                   // The stop released the first stream, so this goes through Init again and gets
                   // the next handle, 2.
                   p.PlayStream("IDR_WISHYOU");
               },
               Then(kPlayStream1, {"Stop 1", "Release", "Init", "CreateStream", "SetFlags 2 4", "Start 2"}),
               2,
               0},
        Script{"StreamToModuleReleasesBeforeInitialisingAgain",
               {kGood, kGood},
               [](ModStreamPlayer& p) {
                   p.PlayStream("IDR_WISHYOU");
                   p.StopStream();
                   p.StopModule();
                   p.PlayModule("IDR_FELIZ");
               },
               Then(kPlayStream1, {"Stop 1", "Release", "Init", "LoadModule", "SetFlags 2 4", "Start 2"}),
               0,
               2}),
    [](const ::testing::TestParamInfo<Script>& i) { return std::string(i.param.name); });

TEST(PlayerResourceTest, HandsTheEmbeddedImageInPlace) {
    RecordingLayer layer;
    ModStreamPlayer player(layer);
    player.PlayStream("IDR_WISHYOU");
    player.StopStream();
    player.PlayModule("IDR_FELIZ");
    player.PlayModule("IDR_NO_SUCH_TUNE");
    ASSERT_EQ(layer.images.size(), 3u);
    const AudioImage expected[] = {FindResource("IDR_WISHYOU"), FindResource("IDR_FELIZ"), AudioImage{}};
    for (std::size_t i = 0; i < 3; ++i) {
        // Compares addresses, not contents: a copy of the image would fail here. The unknown name
        // must arrive as an empty image.
        EXPECT_EQ(layer.images[i].data(), expected[i].data()) << "load " << i;
        EXPECT_EQ(layer.images[i].size(), expected[i].size()) << "load " << i;
    }
    // The module before it was never stopped, so the 0 shows that a failed load overwrites the old
    // handle.
    EXPECT_EQ(player.ModuleHandle, 0u) << "an unknown name loads nothing";
}

constexpr std::size_t kRate = 44100;

struct LoopCase {
    const char* name;
    bool module;
};
void PrintTo(const LoopCase& c, std::ostream* os) { *os << c.name; }

class TuneTest : public ::testing::TestWithParam<LoopCase> {};

TEST_P(TuneTest, FirstSecondsEqualDirectDecode) {
    const bool module = GetParam().module;
    const char* name = module ? "IDR_FELIZ" : "IDR_WISHYOU";
    const AudioImage resource = FindResource(name);
    if (resource.empty()) {
        GTEST_SKIP() << name << " is not embedded in this build";
    }
    const Bytes image(resource.begin(), resource.end());
    // The module is rendered for three seconds, more than the 2.5 played below, so the reference
    // does not run out first. The stream is decoded whole.
    const Frames expected = module ? RenderModuleDirect(image, 3 * kRate, true) : DecodeMp3Direct(image);
    DiskCapture capture("tune.raw");
    DeviceAudioLayer layer{std::make_shared<SoundOutput>()};
    ModStreamPlayer player(layer);
    module ? player.PlayModule(name) : player.PlayStream(name);
    PlayFrames(layer, 5 * kRate / 2);
    module ? player.StopModule() : player.StopStream();

    const Comparison c = Compare(capture.Read(), expected);
    // Two of the 2.5 seconds must match, 88,200 frames; the other half second leaves room for
    // start-up and for what is still buffered at the stop.
    EXPECT_GE(c.matching, 2 * kRate);
    // A gap filled in by the output would push the samples behind it out of step with the
    // reference.
    EXPECT_EQ(layer.UnderrunFrames(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Tunes, TuneTest, ::testing::Values(LoopCase{"Wishyou", false}, LoopCase{"Feliz", true}),
                         [](const ::testing::TestParamInfo<LoopCase>& i) { return std::string(i.param.name); });

TEST(PlayerOnDeviceTest, FailedLoadIsSilentAndTheOpenOutputServesTheNextPlay) {
    // Not empty, so this load is refused by the device's decoder and not merely for want of data.
    const std::string text(4096, 'x');
    const Bytes notAudio(text.begin(), text.end());
    const Bytes stream = EncodeSineMp3(kRate / 4);
    DeviceAudioLayer device{std::make_shared<SoundOutput>()};
    // Notes each call and passes it on to the device, so the handles in the list below are the
    // device's own.
    RecordingLayer layer(&device);
    layer.substitutes = {AudioImage(notAudio), AudioImage(stream)};
    ModStreamPlayer player(layer);
    DiskCapture capture("failed.raw");

    player.PlayStream("IDR_WISHYOU");
    EXPECT_EQ(player.StreamHandle, 0u);
    // The failed load left the output open, so time passes here as a quarter second of silence,
    // which the lead is measured by.
    PlayFrames(device, kRate / 4);
    // Calls nothing, as the handle is 0; the list below goes from "Start 0" straight to the next
    // "Init".
    player.StopStream();
    player.PlayStream("IDR_WISHYOU");
    EXPECT_NE(player.StreamHandle, 0u);
    // Twice the stream's length, so it has to loop; the reference of four copies is longer than
    // what can be heard.
    PlayFrames(device, kRate / 2);
    player.StopStream();

    const std::vector<std::string> calls = {"Init",         "CreateStream", "SetFlags 0 4", "Start 0", "Init",
                                            "CreateStream", "SetFlags 1 4", "Start 1",      "Stop 1",  "Release"};
    EXPECT_EQ(layer.calls, calls);
    // One capture from the first Init on: the output was not opened anew.
    const Comparison c = Compare(capture.Read(), Repeat(DecodeMp3Direct(stream), 4));
    // A quarter second is 11,025 frames of silence, of which at least 8,820 must come before the
    // tune.
    EXPECT_GE(c.lead, kRate / 5) << "silence while the failed load 'played'";
    // 22,050 - 2,205 = 19,845 frames, nearly two full rounds, so the seam between them is compared
    // too.
    EXPECT_GE(c.matching, kRate / 2 - kRate / 20) << "the next play sounds";
}

TEST(PlayerOnDeviceTest, SameStreamAgainWhilePlayingStartsFromItsBeginning) {
    // Half a second long against 0.3 seconds per play, so neither pass reaches the loop and one
    // copy serves as reference.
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
        // Finds nothing in the first round; in the second it ends the stream that is still
        // playing.
        player.StopStream();
        player.StopModule();
        // Must come after the stop and before the new play. Otherwise the second search could find
        // the first play's sound and pass without a restart.
        const std::size_t from = WrittenAfterStop(capture);
        player.PlayStream("IDR_WISHYOU");
        PlayFrames(device, kRate * 3 / 10);
        pass = Compare(capture.Read(), once, from);
    }
    // 11,025 of the 13,230 frames played in each pass; the rest allows for sound that has not
    // reached the capture yet.
    EXPECT_GE(c[0].matching, kRate / 4);
    EXPECT_GE(c[1].matching, kRate / 4) << "the second play begins with the stream's first frame";
    player.StopStream();
}

}  // namespace
}  // namespace yb::test
