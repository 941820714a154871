// Choosing tunes, pausing and stopping them, on stand-in engines that
// count every open and close of an output: no sound output, no window.
#include "playback/Jukebox.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/playback/FakeEngines.h"

namespace yb::test {
namespace {

using namespace std::chrono_literals;

// Everything the music told, in order.
struct Told : MusicListener {
    // Copies, so a test can look back at each state after the jukebox has moved on or is gone.
    std::vector<MusicState> states;
    void MusicChanged(const MusicState& state) override { states.push_back(state); }
};

class Music : public testing::Test {
protected:
    void SetUp() override { Make(); }

    // Replaces any earlier jukebox but keeps log_ and told_, so their counts run on over a test
    // that calls this in a loop. Such tests compare with a size taken before, or set the counts
    // back themselves.
    void Make() {
        music_ = std::make_unique<Jukebox>(FakeOutputs(log_));
        music_->Listen(told_);
    }

    // The worker takes a start request on its own thread, soon after.
    bool SidStartsPlaying() {
        // Up to 500 waits of 10 ms, so a start that never comes fails after about five seconds
        // instead of hanging the test.
        for (int i = 0; i < 500; ++i) {
            if (log_.sidOpen > 0) {
                return true;
            }
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }

    // Which engine holds an output: song's, or none for 0 and numbers
    // outside the table.
    void ExpectPlaying(int song) {
        const SongEntry* row = FindSong(song);
        // Without a row the kind is a mere placeholder; each use below also asks for a row, so
        // such a number expects all outputs closed.
        const SongKind kind = row != nullptr ? row->kind : SongKind::Sid;
        if (row != nullptr && kind == SongKind::Sid) {
            // A SID tune is waited for, while the stream and module checks below look at once:
            // those engines must have started by the time the jukebox call returns.
            EXPECT_TRUE(SidStartsPlaying());
        } else {
            EXPECT_EQ(log_.sidOpen, 0);
        }
        EXPECT_EQ(music_->StreamHandle() != 0, row != nullptr && kind == SongKind::Stream);
        EXPECT_EQ(music_->ModuleHandle() != 0, row != nullptr && kind == SongKind::Module);
        EXPECT_EQ(log_.layerOpen > 0, row != nullptr && kind != SongKind::Sid);
    }

    PlaybackStatus Status() const { return music_->State().status; }

    // The log and the listener are declared before the jukebox and so destroyed after it, which
    // lets its destructor still write to them.
    EngineLog log_;
    Told told_;
    std::unique_ptr<Jukebox> music_;
};

struct Switch {
    const char* name;
    int from;
    int to;
};
// googletest finds this by argument lookup and shows the case's name in its messages instead of
// the struct's raw bytes.
void PrintTo(const Switch& c, std::ostream* os) { *os << c.name; }

class Switching : public Music, public testing::WithParamInterface<Switch> {};

TEST_P(Switching, PassesThroughSilenceAndTellsTheChoiceOnce) {
    const Switch& s = GetParam();
    music_->SelectSong(s.from);
    ExpectPlaying(s.from);
    // Counted after the first choice, so the check further down sees the words of the switch
    // alone.
    const size_t toldBefore = told_.states.size();
    music_->SelectSong(s.to);
    ExpectPlaying(s.to);
    EXPECT_FALSE(log_.overlapped) << "two engines sounded at once";
    EXPECT_EQ(music_->ChosenSong(), s.to);
    const SongEntry* row = FindSong(s.to);
    // A choice outside the table keeps the length of the song before it: going from 3 to 0 still
    // reports the length of song 3. `from` must therefore be in the table in each case, or this
    // would follow a null row.
    EXPECT_EQ(music_->ChosenSongLength(), FindSong(row != nullptr ? s.to : s.from)->lengthSeconds);
    ASSERT_EQ(told_.states.size(), toldBefore + 1);
    const MusicState& told = told_.states.back();
    EXPECT_EQ(told.song, s.to);
    // Compares addresses: the listener gets the table's own row, or null for a number outside the
    // table.
    EXPECT_EQ(told.row, row);
    EXPECT_EQ(told.status, row != nullptr ? PlaybackStatus::Playing : PlaybackStatus::Stopped);
}

// Songs 1 to 4 stand for the SID engine here, 5 for the stream and 6 for the module; 0, 7 and -1
// have no row. The names become part of the test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(EveryKind, Switching,
                         testing::Values(Switch{"SidToSid", 1, 2}, Switch{"SidToStream", 2, 5},
                                         Switch{"StreamToModule", 5, 6}, Switch{"ModuleToSid", 6, 3},
                                         Switch{"SameSidAgain", 4, 4}, Switch{"SameStreamAgain", 5, 5},
                                         Switch{"SidToNothing", 3, 0}, Switch{"ModuleToSeven", 6, 7},
                                         Switch{"StreamToMinusOne", 5, -1}),
                         [](const testing::TestParamInfo<Switch>& p) { return std::string(p.param.name); });

TEST_F(Music, TheSameStreamAgainRestartsThroughARelease) {
    music_->SelectSong(5);
    music_->SelectSong(5);
    // The first choice finds nothing to release, so the one release belongs to the second.
    EXPECT_EQ(log_.layerReleases, 1);
    EXPECT_NE(music_->StreamHandle(), 0u);
}

TEST_F(Music, StopWithNothingPlayingCallsNothingAndTellsNobody) {
    music_->StopAllMusic();
    music_->StopAllMusic();
    EXPECT_EQ(log_.layerStops, 0);
    EXPECT_EQ(log_.layerReleases, 0);
    EXPECT_TRUE(told_.states.empty());
}

// The window's close stops the music, and its teardown then finds nothing;
// a jukebox destroyed while it plays stops too.
TEST_F(Music, StoppingAndThenDestroyingStopTheMusicOnce) {
    for (const int song : {1, 5, 6}) {
        SCOPED_TRACE(song);
        Make();
        music_->SelectSong(song);
        ExpectPlaying(song);
        music_->StopAllMusic();
        // A song runs on one engine, so the sum is 1 whichever it was: a SID tune adds a close,
        // the other two a layer release.
        EXPECT_EQ(log_.sidCloses + log_.layerReleases, 1);
        // Taken after the stop, so that a further stop call from the destructor would show as a
        // difference.
        const int stops = log_.layerStops;
        music_.reset();
        EXPECT_EQ(log_.sidCloses + log_.layerReleases, 1);
        EXPECT_EQ(log_.layerStops, stops);
        // log_ outlives this round's jukebox; without clearing, the next song would start from a
        // sum of 1.
        log_.sidCloses = 0;
        log_.layerReleases = 0;
        log_.layerStops = 0;
    }
}

TEST_F(Music, DestroyedWhilePlayingItStopsAndTellsNobody) {
    for (const int song : {2, 5, 6}) {
        SCOPED_TRACE(song);
        Make();
        music_->SelectSong(song);
        ExpectPlaying(song);
        const size_t told = told_.states.size();
        music_.reset();
        // Read without waiting: the destructor has to close the output before it returns, even for
        // a tune started on the worker's thread.
        EXPECT_EQ(log_.sidOpen, 0);
        EXPECT_EQ(log_.layerOpen, 0);
        EXPECT_EQ(told_.states.size(), told);
    }
}

TEST_F(Music, TheStartUpPickIsOneOfTheFirstFiveAndAllComeUp) {
    // Indexed by song number, with 0 and 6 unused. The two ASSERTs ahead of the write end the test
    // before a stray pick could index outside the array.
    bool seen[7] = {};
    // With even odds, the chance that some song stays unseen in 500 draws is below 5 x 0.8^500,
    // too small to make the test flaky.
    for (int i = 0; i < 500; ++i) {
        const int32_t pick = music_->PickRandomSong();
        ASSERT_GE(pick, 1);
        ASSERT_LE(pick, 5);
        seen[pick] = true;
    }
    for (int n = 1; n <= 5; ++n) {
        EXPECT_TRUE(seen[n]) << n;
    }
}

TEST_F(Music, ALaterPickNeverReturnsTheCurrentSong) {
    for (int current = 1; current <= 5; ++current) {
        music_->SelectSong(current);
        // A pick that ignored the current song would hit it once in five draws, so 200 draws
        // expose it almost surely. The repeats also rely on a pick leaving the choice as it is.
        for (int i = 0; i < 200; ++i) {
            ASSERT_NE(music_->PickRandomSong(), current);
        }
    }
}

TEST(SongPick, FromOneSongTakesItRatherThanDrawingForever) {
    std::mt19937 random(1);
    // The sole song is also the current one here, so drawing until the result differs would never
    // end. The next line has no current song and the same single candidate.
    EXPECT_EQ(PickRandomSong(1, 1, random), 1);
    EXPECT_EQ(PickRandomSong(0, 1, random), 1);
}

TEST_F(Music, ATuneThatCannotLoadLeavesTheNextOnePlaying) {
    music_->StartSidSong("IDR_NOSUCHTUNE");
    // Comes straight after the start request, so the worker may or may not have taken it up yet;
    // the checks below must hold either way.
    music_->StopSidSong();
    music_->PlayStream("IDR_NOSUCHTUNE");
    EXPECT_EQ(music_->StreamHandle(), 0u);
    music_->SelectSong(6);
    // Also asks that no SID output is open, so the failed start must not have left one behind.
    ExpectPlaying(6);
}

// The desktop's player controls and the arrow keys: Next and Previous as
// clicks on the next or previous button, round the ends; from no choice at
// all, the first or the last.
struct Step {
    const char* name;
    int from;  // 0: nothing chosen yet
    // A member pointer, so that one test body serves both directions.
    void (Jukebox::*command)();
    int to;
};

void PrintTo(const Step& s, std::ostream* os) { *os << s.name; }

class Stepping : public Music, public testing::WithParamInterface<Step> {};

TEST_P(Stepping, ChoosesTheNeighbouringSong) {
    const Step& s = GetParam();
    // Choosing 0 would itself be a choice, so "nothing chosen yet" is reached by leaving the call
    // out.
    if (s.from != 0) {
        music_->SelectSong(s.from);
    }
    (music_.get()->*s.command)();
    EXPECT_EQ(music_->ChosenSong(), s.to);
    ExpectPlaying(s.to);
    EXPECT_EQ(Status(), PlaybackStatus::Playing);
}

INSTANTIATE_TEST_SUITE_P(RoundTheButtons, Stepping,
                         testing::Values(Step{"NextFromNothing", 0, &Jukebox::NextSong, 1},
                                         Step{"NextFromThree", 3, &Jukebox::NextSong, 4},
                                         Step{"NextFromTheLast", 6, &Jukebox::NextSong, 1},
                                         Step{"PreviousFromTheFirst", 1, &Jukebox::PreviousSong, 6},
                                         Step{"PreviousFromFive", 5, &Jukebox::PreviousSong, 4},
                                         Step{"PreviousFromNothing", 0, &Jukebox::PreviousSong, 6}),
                         [](const testing::TestParamInfo<Step>& p) { return std::string(p.param.name); });

// Pause holds the engine that plays with its output open; Play goes on with
// it; Stop closes every output and Play then starts the same song again.
TEST_F(Music, PausePlayAndStopOnEachEngine) {
    for (const int song : {2, 5, 6}) {
        SCOPED_TRACE(song);
        // Nothing plays in the first round, so this does nothing. In later rounds it pauses the
        // song before, and the new choice must then sound at once rather than inherit the hold.
        music_->Pause();
        music_->SelectSong(song);
        ExpectPlaying(song);
        music_->Pause();
        EXPECT_EQ(Status(), PlaybackStatus::Paused);
        // The layer's hold concerns the stream and the module; song 2 is a SID tune and pauses
        // without it.
        EXPECT_EQ(log_.layerHeld, song != 2);
        ExpectPlaying(song);  // held, not closed
        music_->PlayPause();
        EXPECT_EQ(Status(), PlaybackStatus::Playing);
        EXPECT_FALSE(log_.layerHeld);
        // Pauses again, so that the stop below is tried from the paused state.
        music_->PlayPause();
        music_->StopAllMusic();
        EXPECT_EQ(Status(), PlaybackStatus::Stopped);
        ExpectPlaying(0);
        music_->Pause();
        EXPECT_EQ(Status(), PlaybackStatus::Stopped) << "nothing to pause";
        music_->Play();
        // The stop silenced the song but kept the choice, which is what Play goes back to.
        EXPECT_EQ(music_->ChosenSong(), song);
        ExpectPlaying(song);
        EXPECT_FALSE(log_.overlapped) << "two engines sounded at once";
    }
}

TEST_F(Music, PlayAfterAChoiceOutsideTheTableStartsAPick) {
    music_->SelectSong(9);
    // Song 9 has no row to start, so Play falls back on a random pick, which lies in 1 to 5 like
    // the start-up pick.
    music_->Play();
    EXPECT_GE(music_->ChosenSong(), 1);
    EXPECT_LE(music_->ChosenSong(), 5);
    ExpectPlaying(music_->ChosenSong());
}

// What the listeners hear: one word for each change, none where nothing
// changed.
struct Telling {
    const char* name;
    std::function<void(Jukebox&)> run;
    std::vector<PlaybackStatus> told;
};

void PrintTo(const Telling& t, std::ostream* os) { *os << t.name; }

class Tellings : public Music, public testing::WithParamInterface<Telling> {};

TEST_P(Tellings, OneForEachChange) {
    // The listener was attached in SetUp, before any command, so the list holds all that the
    // jukebox told from its first moment.
    GetParam().run(*music_);
    std::vector<PlaybackStatus> told;
    for (const MusicState& state : told_.states) {
        told.push_back(state.status);
    }
    EXPECT_EQ(told, GetParam().told);
}

constexpr PlaybackStatus kPlaying = PlaybackStatus::Playing;
constexpr PlaybackStatus kPaused = PlaybackStatus::Paused;
constexpr PlaybackStatus kStopped = PlaybackStatus::Stopped;

INSTANTIATE_TEST_SUITE_P(
    Commands, Tellings,
    testing::Values(Telling{"PauseWhileStopped", [](Jukebox& m) { m.Pause(); }, {}},
                    Telling{"PlayWhilePlaying",
                            [](Jukebox& m) {
                                m.SelectSong(5);
                                m.Play();
                            },
                            {kPlaying}},
                    Telling{"PauseTwiceThenPlayTwice",
                            [](Jukebox& m) {
                                m.SelectSong(6);
                                m.Pause();
                                m.Pause();
                                m.Play();
                                m.Play();
                            },
                            {kPlaying, kPaused, kPlaying}},
                    Telling{"StopWhilePausedThenAgain",
                            [](Jukebox& m) {
                                m.SelectSong(5);
                                m.Pause();
                                m.StopAllMusic();
                                m.StopAllMusic();
                            },
                            {kPlaying, kPaused, kStopped}},
                    Telling{"ASwitchIsOneChange",
                            [](Jukebox& m) {
                                m.SelectSong(5);
                                // The song before is silenced on the way, yet no kStopped is told
                                // between the two kPlaying.
                                m.SelectSong(6);
                            },
                            {kPlaying, kPlaying}},
                    Telling{"AChoiceOutsideTheTable", [](Jukebox& m) { m.SelectSong(0); }, {kStopped}}),
    [](const testing::TestParamInfo<Telling>& p) { return std::string(p.param.name); });

TEST_F(Music, AForgottenListenerHearsNothingMore) {
    // Lives in the test body and so dies before the fixture's jukebox, which is fine as long as
    // destroying a jukebox tells nobody.
    Told other;
    music_->Listen(other);
    music_->SelectSong(6);
    music_->Forget(told_);
    music_->Pause();
    EXPECT_EQ(told_.states.size(), 1u);
    // Both heard the choice; the pause came after Forget and reached this listener alone.
    EXPECT_EQ(other.states.size(), 2u);
}

}  // namespace
}  // namespace yb::test
