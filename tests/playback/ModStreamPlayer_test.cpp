// The player's calls into the layer, through the recording seam: which
// calls, in which order, with which handles.
#include "playback/ModStreamPlayer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "assets/Resources.h"
#include "tests/playback/RecordingLayer.h"

namespace yb::test {
namespace {

using ::testing::ElementsAreArray;

const unsigned char kSomeBytes[] = {1, 2, 3};
const AudioImage kGood(kSomeBytes);
const AudioImage kUnreadable{};

struct Script {
    const char* name;
    std::vector<AudioImage> images;  // what the loads get, in order
    std::function<void(ModStreamPlayer&)> run;
    std::vector<std::string> calls;
    uint32_t streamHandle;
    uint32_t moduleHandle;
};

void PrintTo(const Script& s, std::ostream* os) { *os << s.name; }

class PlayerCallsTest : public ::testing::TestWithParam<Script> {};

TEST_P(PlayerCallsTest, CallsTheLayerInOrder) {
    const Script& script = GetParam();
    RecordingLayer layer;
    layer.substitutes.assign(script.images.begin(), script.images.end());
    ModStreamPlayer player(layer);
    script.run(player);
    EXPECT_THAT(layer.calls, ElementsAreArray(script.calls));
    EXPECT_EQ(player.StreamHandle, script.streamHandle);
    EXPECT_EQ(player.ModuleHandle, script.moduleHandle);
}

const std::vector<std::string> kPlayStream1 = {"Init", "CreateStream", "SetFlags 1 4", "Start 1"};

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
                   p.StopModule();
               },
               Then(kPlayStream1, {"Stop 1", "Release"}),
               0,
               0},
        Script{"FailedLoadStillSetsFlagsAndStartsHandle0ThenStopCallsNothing",
               {kUnreadable},
               [](ModStreamPlayer& p) {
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
        EXPECT_EQ(layer.images[i].data(), expected[i].data()) << "load " << i;
        EXPECT_EQ(layer.images[i].size(), expected[i].size()) << "load " << i;
    }
    EXPECT_EQ(player.ModuleHandle, 0u) << "an unknown name loads nothing";
}

}  // namespace
}  // namespace yb::test
