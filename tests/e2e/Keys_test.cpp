// The keys as a user presses them: xdotool on the test desktop, to the
// disk's window once it has the focus, with the sound caught at the
// PulseAudio server of the test's own.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/Playing.h"

namespace yb {
namespace {

class Keys : public PlayingThroughSoundServer {
protected:
    // Presses `keys` and waits until the sound from then on holds a second
    // of `n`'s tune from its opening, with its button pressed.
    ::testing::AssertionResult KeyPlays(const std::string& keys, int n) {
        const size_t before = Frames();
        desk_->Key(id_, keys);
        ::testing::AssertionResult heard = Sounds(*FindSong(n), 1.0, before);
        // The sound server may run ahead of a busy X server's drawing.
        if (heard && !WaitUntil([&] { return ShowsPressed(n); }, 5s)) {
            return ::testing::AssertionFailure()
                   << keys << " did not leave button " << n << " alone pressed: " << ButtonsShown();
        }
        return heard;
    }

    // The buttons that show pressed, 1 to 6, where exactly one does; else 0.
    int PressedButton() const {
        for (int n = 1; n <= kSongCount; ++n) {
            if (ShowsPressed(n)) {
                return n;
            }
        }
        return 0;
    }
};

TEST_P(Keys, EachDigitPlaysItsTuneAsItsButtonDoes) {
    for (const int n : {6, 5, 1, 2, 3, 4}) {
        SCOPED_TRACE(FindSong(n)->caption);
        EXPECT_TRUE(KeyPlays(std::to_string(n), n));
    }
    Close();
}

TEST_P(Keys, LeftAndRightWalkTheTunesRoundTheEnds) {
    ASSERT_TRUE(KeyPlays("6", 6));
    struct Step {
        const char* key;
        int song;
    };
    for (const Step& step : {Step{"Right", 1}, Step{"Left", 6}, Step{"Left", 5}, Step{"Right", 6}}) {
        SCOPED_TRACE(std::string(step.key) + " to " + FindSong(step.song)->caption);
        EXPECT_TRUE(KeyPlays(step.key, step.song));
    }
    Close();
}

TEST_P(Keys, SpacePausesTheTuneAndSpaceGoesOnWithIt) {
    for (const int n : {5, 2}) {  // the audio layer's stream and the SID player
        SCOPED_TRACE(FindSong(n)->caption);
        ASSERT_TRUE(KeyPlays(std::to_string(n), n));
        desk_->Key(id_, "space");
        ASSERT_TRUE(StaysSilent());
        EXPECT_TRUE(ShowsPressed(n));

        const size_t before = Frames();
        desk_->Key(id_, "space");
        EXPECT_TRUE(SoundsAgainAfter(before)) << "Space brought no sound back";
        EXPECT_TRUE(ShowsPressed(n));
    }
    Close();
}

// Escape and Ctrl+Q close the window as the close mark does: the music
// stops and the disk ends with status 0. Keys the disk does not take,
// among them Q without Ctrl, change nothing.
TEST_P(Keys, EscapeAndCtrlQCloseAndOtherKeysDoNothing) {
    for (const char* close : {"Escape", "ctrl+q"}) {
        SCOPED_TRACE(close);
        if (!app_->Running()) {
            ASSERT_NO_FATAL_FAILURE(Launch(server_->ClientEnv()));
        }
        const int playing = PressedButton();
        ASSERT_NE(playing, 0);
        for (const char* ignored : {"q", "7", "0", "Up", "alt+1", "ctrl+2", "Return"}) {
            desk_->Key(id_, ignored);
        }
        std::this_thread::sleep_for(500ms);
        EXPECT_TRUE(app_->Running()) << app_->Log();
        EXPECT_EQ(PressedButton(), playing);
        EXPECT_FALSE(SilentFrom(Capture(), Capture().size() - 22050)) << "a key the disk does not take stopped it";

        desk_->Key(id_, close);
        EXPECT_EQ(app_->WaitExit(10s), 0) << app_->Log();
        EXPECT_TRUE(FallsSilent());
    }
}

// Keys are the window's, whatever plays the sound: one server is enough.
INSTANTIATE_TEST_SUITE_P(OnPulseAudio, Keys, testing::Values(test::PulseServer::Kind::PulseAudio),
                         [](const testing::TestParamInfo<test::PulseServer::Kind>&) { return "PulseAudio"; });

}  // namespace
}  // namespace yb
