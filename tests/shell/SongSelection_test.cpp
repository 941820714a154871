// The window's side of choosing tunes: the buttons and the now-playing line
// show what the music tells, showing the window starts a tune, and closing
// it stops the music. The music plays on stand-in engines.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "playback/SongTable.h"
#include "shell/Yulebox.h"
#include "tests/playback/FakeEngines.h"
#include "tests/support/InProcessWindow.h"

namespace yb {
namespace {

class Selection : public test::InProcessWindow {
protected:
    void SetUp() override { form_ = std::make_unique<TYulebox>(test::FakeOutputs(log_)); }

    // The SID player's worker opens its output on its own thread, soon after.
    bool AnOutputOpens() {
        // Waits up to about five seconds for the first output to open. The final comparison asks
        // for exactly one, so two engines open together also count as a failure.
        for (int i = 0; i < 500 && log_.sidOpen + log_.layerOpen == 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return log_.sidOpen + log_.layerOpen == 1;
    }

    std::string NowPlaying() const { return test::Named<TLabel>(*form_, "Title").Caption(); }

    void ExpectOnlyButtonPressed(int pressed) {
        for (int n = 1; n <= kSongCount; ++n) {
            EXPECT_EQ(form_->SongUp(n)->Visible(), n != pressed) << "button " << n;
        }
    }

    test::EngineLog log_;
    std::unique_ptr<TYulebox> form_;
};

// One case: what is done to a new window and what it must show afterwards. The button and the line
// are given separately because they can differ, as when an unknown song releases the buttons but
// leaves the old name standing.
struct Shown {
    const char* name;
    std::function<void(TYulebox&)> run;
    int pressed;     // 0: none
    // Must be a song in the table, since the test uses the row from FindSong without checking for
    // null.
    int nowPlaying;  // the song the line names
};

void PrintTo(const Shown& s, std::ostream* os) { *os << s.name; }

class Showing : public Selection, public testing::WithParamInterface<Shown> {};

TEST_P(Showing, TheButtonsAndTheLineShowWhatTheMusicTells) {
    GetParam().run(*form_);
    ExpectOnlyButtonPressed(GetParam().pressed);
    EXPECT_EQ(NowPlaying(), FindSong(GetParam().nowPlaying)->nowPlaying);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, Showing,
    testing::Values(Shown{"AChoice", [](TYulebox& w) { w.SelectSong(2); }, 2, 2},
                    Shown{"AClickOnALabel",
                          [](TYulebox& w) { w.MusikStartClick(&test::Named<TLabel>(w, "Song4_Text")); }, 4, 4},
                    Shown{"TheSameAgain",
                          [](TYulebox& w) {
                              w.SelectSong(6);
                              w.SelectSong(6);
                          },
                          6, 6},
                    Shown{"NothingAfterAChoice",
                          [](TYulebox& w) {
                              w.SelectSong(5);
                              // Song 0 has no row: no button stays pressed, yet the line goes on
                              // naming song 5.
                              w.SelectSong(0);
                          },
                          0, 5},
                    Shown{"SevenAfterAChoice",
                          [](TYulebox& w) {
                              w.SelectSong(1);
                              w.SelectSong(7);
                          },
                          0, 1},
                    Shown{"AStop",
                          [](TYulebox& w) {
                              w.SelectSong(3);
                              // Stopping ends the sound but not the choice, so button 3 stays
                              // pressed and the line stays as it was.
                              w.StopAllMusic();
                          },
                          3, 3},
                    Shown{"APause",
                          [](TYulebox& w) {
                              w.SelectSong(5);
                              w.Music().Pause();
                          },
                          5, 5},
                    Shown{"NextFromTheLast",
                          [](TYulebox& w) {
                              w.SelectSong(6);
                              // Goes round the end: after song 6 comes song 1, and both the button
                              // and the line follow.
                              w.Music().NextSong();
                          },
                          1, 1}),
    [](const testing::TestParamInfo<Shown>& p) { return std::string(p.param.name); });

TEST_F(Selection, ShowingTheWindowStartsATuneAndNamesIt) {
    form_->Show();
    const int32_t song = form_->Music().ChosenSong();
    // The bounds also make sure that the song has a row before the name is read from it below.
    ASSERT_GE(song, 1);
    ASSERT_LE(song, 5);
    EXPECT_EQ(form_->Music().State().status, PlaybackStatus::Playing);
    EXPECT_EQ(NowPlaying(), FindSong(song)->nowPlaying);
    ExpectOnlyButtonPressed(song);
    EXPECT_TRUE(AnOutputOpens());
}

TEST_F(Selection, ClosingAndThenDestroyingStopTheMusicOnce) {
    for (const int song : {1, 5, 6}) {
        SCOPED_TRACE(song);
        // Called by hand because each round destroys its window; the log is kept across rounds.
        SetUp();
        form_->SelectSong(song);
        // The SID output opens on another thread. Closing before it had opened could leave nothing
        // to count, and the sum below would not be 1.
        ASSERT_TRUE(AnOutputOpens());
        form_->Close();
        const int sidCloses = log_.sidCloses;
        const int releases = log_.layerReleases;
        const int stops = log_.layerStops;
        EXPECT_EQ(sidCloses + releases, 1);
        form_.reset();
        // The counts taken after Close must not move when the window is destroyed, so the
        // destructor does not stop the music a second time.
        EXPECT_EQ(log_.sidCloses, sidCloses);
        EXPECT_EQ(log_.layerReleases, releases);
        EXPECT_EQ(log_.layerStops, stops);
        log_.sidCloses = 0;
        log_.layerReleases = 0;
        log_.layerStops = 0;
    }
}

}  // namespace
}  // namespace yb
