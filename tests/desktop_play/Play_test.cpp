// The disk as a listener uses it: on a real desktop, with the sound going
// to SDL's disk audio driver or to a PulseAudio server, every button plays
// its own tune.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <thread>

#include "tests/desktop_play/Playing.h"
#include "tests/support/Files.h"
#include "tests/support/PulseServer.h"

namespace yb {
namespace {

namespace fs = std::filesystem;

// SDL's disk audio driver writes every buffer the output plays to a file.
class PlayingToFile : public Playing {
protected:
    void SetUp() override {
        Playing::SetUp();
        capture_ = dir_.File("capture.raw");
        Launch({{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", capture_}});
    }
    std::vector<int16_t> Capture() const override { return test::ReadSamples(capture_); }

    std::string capture_;
};

TEST_F(PlayingToFile, EachButtonPlaysItsTuneShowsItPressedAndNamesIt) { PlayEachButton(); }

TEST_F(PlayingThroughSoundServer, EachButtonPlaysItsTuneShowsItPressedAndNamesIt) { PlayEachButton(); }

TEST_F(PlayingThroughSoundServer, ServerKilledAndRestartedTheWindowAnswersAndTheNextTunePlays) {
    ASSERT_TRUE(shownWithSound_);
    for (const int n : {5, 2}) {  // the audio layer's output and the SID player's
        SCOPED_TRACE(n);
        ASSERT_TRUE(ClickPlays(n, 0.5));
        recorder_.reset();
        server_->Kill();
        // With no server the window still takes clicks and shows them.
        const auto g = desk_->WindowGeometry(id_);
        desk_->Click(g.x + 430, g.y + 104 + 45 * 5 + 14);
        bool pressed = false;
        for (int i = 0; i < 100 && !pressed; ++i) {
            std::this_thread::sleep_for(100ms);
            pressed = ShowsPressed(6);
        }
        EXPECT_TRUE(pressed) << "the window did not answer a click";
        ASSERT_TRUE(server_->Start());
        recorder_ = std::make_unique<test::MonitorRecorder>(*server_);
        ASSERT_TRUE(recorder_->WaitRecording());
        EXPECT_TRUE(ClickPlays(6, 1.0)) << "after the server came back";
    }
    Close();
}

// No sound system at all: a server address that no server answers, and an
// ALSA set-up that leads there too.
class PlayingWithoutSound : public Playing {
protected:
    void SetUp() override {
        Playing::SetUp();
        unsetenv("SDL_AUDIODRIVER");
        const fs::path home = dir_.Path() / "home";
        fs::create_directories(home);
        test::WriteFile(home / ".asoundrc", "pcm.!default { type pulse server \"unix:/nonexistent\" }\n");
        Launch({{"PULSE_SERVER", "unix:/nonexistent"}, {"HOME", home.string()}});
    }
    std::vector<int16_t> Capture() const override { return {}; }
};

TEST_F(PlayingWithoutSound, TheDiskRunsSilentAnswersClicksAndSaysSoOnce) {
    for (const int n : {5, 1, 6}) {
        const auto g = desk_->WindowGeometry(id_);
        desk_->Click(g.x + 430, g.y + 104 + 45 * (n - 1) + 14);
        bool pressed = false;
        for (int i = 0; i < 100 && !pressed; ++i) {
            std::this_thread::sleep_for(100ms);
            pressed = ShowsPressed(n);
        }
        EXPECT_TRUE(pressed) << "the window did not answer a click on " << n;
    }
    Close();
    const std::string log = app_->Log();
    const auto first = log.find("no sound output");
    ASSERT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find("no sound output", first + 1), std::string::npos) << log;
}

}  // namespace
}  // namespace yb
