// Choosing tunes on the window, with the SID driver and the audio layer
// instrumented so that the tests see every open and close of an output.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/Application.h"
#include "playback/Audio_MMSystem.h"
#include "playback/SongTable.h"
#include "shell/Yulebox.h"
#include "tests/support/InProcessWindow.h"

namespace yb {
namespace {

using namespace std::chrono_literals;

// Which engines hold a sound output right now, and whether two ever did.
struct Outputs {
    std::shared_ptr<SoundOutput> sound = std::make_shared<SoundOutput>();  // the window's too
    // The counters are atomic because the SID worker opens its output on its own thread while the
    // test thread reads them. The two open counts go up and down with the outputs; the closes,
    // releases and stops only add up until a test sets them back to zero.
    std::atomic<int> sidOpen{0};
    std::atomic<int> layerOpen{0};
    std::atomic<int> sidCloses{0};
    std::atomic<int> layerReleases{0};
    std::atomic<int> layerStops{0};
    // Check sets this and nothing here clears it, so even a brief overlap is still visible to an
    // assertion made later.
    std::atomic<bool> overlapped{false};
    std::atomic<bool> layerHeld{false};
    // Has to run after the opening engine has raised its own count: the engine that opens second
    // then finds both counts above zero.
    void Check() {
        if (sidOpen > 0 && layerOpen > 0) {
            overlapped = true;
        }
    }
};

// Passes the calls of a SID player on to a real Audio_MMSystem and counts its opens and closes.
// The base class's public fields belong to this outer object, so they are copied from the inner
// driver after the calls that can change them.
class ProbeDriver : public AudioBase {
public:
    explicit ProbeDriver(Outputs& o) : out_(o), inner_(o.sound) {}
    void* Open(AudioFormat& f) override {
        void* block = Sync(inner_.Open(f));
        // A failed open returns null and is not counted as an open output.
        if (block != nullptr) {
            ++out_.sidOpen;
            out_.Check();
        }
        return block;
    }
    void* Reset() override { return Sync(inner_.Reset()); }
    void* Write() override { return Sync(inner_.Write()); }
    void Close() override {
        // The inner driver's current block shows whether an output is open, and must be read
        // before the inner Close. After a failed Open it is null, so a Close that follows neither
        // lowers the count nor adds to the closes.
        if (inner_.currentBlock != nullptr) {
            --out_.sidOpen;
            ++out_.sidCloses;
        }
        inner_.Close();
        Sync(nullptr);
    }
    // Not passed on and not recorded, so a pause of a SID tune shows in these tests only through
    // MusicStatus and an output that stays open.
    void Hold() override {}
    void Interrupt() override { inner_.Interrupt(); }

private:
    // The argument is evaluated first, so in Sync(inner_.Open(f)) the inner call has finished
    // before the fields are copied. The block itself passes through unchanged.
    void* Sync(void* block) {
        currentBlock = inner_.currentBlock;
        format = inner_.format;
        errorText = inner_.errorText;
        return block;
    }
    Outputs& out_;
    Audio_MMSystem inner_;
};

// Does for the stream and module engine what ProbeDriver does for the SID one: it forwards to a
// real DeviceAudioLayer and keeps count in the same Outputs.
class ProbeLayer : public AudioLayer {
public:
    explicit ProbeLayer(Outputs& o) : out_(o), inner_(o.sound) {}
    bool Init() override {
        const bool opened = inner_.Init();
        if (opened) {
            ++out_.layerOpen;
            out_.Check();
        }
        return opened;
    }
    ChannelHandle CreateStream(AudioImage image) override { return inner_.CreateStream(image); }
    ChannelHandle LoadModule(AudioImage image) override { return inner_.LoadModule(image); }
    bool SetFlags(ChannelHandle c, uint32_t f) override { return inner_.SetFlags(c, f); }
    bool Start(ChannelHandle c) override { return inner_.Start(c); }
    bool Stop(ChannelHandle c) override {
        // Counts each call whether or not the inner stop succeeds, so a test can prove that the
        // layer was not called at all.
        ++out_.layerStops;
        return inner_.Stop(c);
    }
    void Hold(bool held) override {
        out_.layerHeld = held;
        inner_.Hold(held);
    }
    void Release() override {
        out_.layerHeld = false;
        // Release may come when the layer is not open, so the open count is kept from going below
        // zero; layerReleases still counts the call.
        if (out_.layerOpen > 0) {
            --out_.layerOpen;
        }
        ++out_.layerReleases;
        inner_.Release();
    }

private:
    Outputs& out_;
    DeviceAudioLayer inner_;
};

class Selection : public test::InProcessWindow {
protected:
    static void SetUpTestSuite() {
        // Comes before the base class's set-up so that SDL finds the dummy audio driver, which
        // needs no sound card, from the start.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        InProcessWindow::SetUpTestSuite();
    }

    // The SID driver is handed over as a factory that can be called later, the layer as one
    // finished object. Both report to out_. One test also calls this by hand to get a fresh
    // window.
    void SetUp() override {
        MusicOutputs outputs;
        outputs.sound = out_.sound;
        outputs.sidDriver = [this] { return std::make_unique<ProbeDriver>(out_); };
        outputs.audioLayer = std::make_unique<ProbeLayer>(out_);
        form_ = std::make_unique<TYulebox>(std::move(outputs));
    }

    std::string NowPlaying() const { return test::Named<TLabel>(*form_, "Title").Caption(); }

    // The worker takes a start request on its own thread, soon after.
    bool SidStartsPlaying() {
        // At most 500 waits of 10 ms, about five seconds, and it returns as soon as an output is
        // open. The limit matters only when the test is about to fail.
        for (int i = 0; i < 500; ++i) {
            if (out_.sidOpen > 0) {
                return true;
            }
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }

    // A button looks pressed when its released picture is hidden. Since n starts at 1, passing 0
    // expects all six to be released.
    void ExpectOnlyButtonPressed(int pressed) {
        for (int n = 1; n <= 6; ++n) {
            EXPECT_EQ(form_->SongUp(n)->Visible(), n != pressed) << "button " << n;
        }
    }

    // Checks both engines against the song's kind. A number that FindSong does not know, such as
    // 0, means that everything must be silent; the Sid kind filled in for it has no effect, as
    // each use also tests row.
    void ExpectPlaying(int song) {
        const SongEntry* row = FindSong(song);
        const SongKind kind = row != nullptr ? row->kind : SongKind::Sid;
        if (row != nullptr && kind == SongKind::Sid) {
            EXPECT_TRUE(SidStartsPlaying());
        } else {
            // There is no waiting here: when the window's call returns, a SID output that was
            // playing must already be closed.
            EXPECT_EQ(out_.sidOpen, 0);
        }
        EXPECT_EQ(form_->StreamHandle() != 0, row != nullptr && kind == SongKind::Stream);
        EXPECT_EQ(form_->ModuleHandle() != 0, row != nullptr && kind == SongKind::Module);
        EXPECT_EQ(out_.layerOpen > 0, row != nullptr && kind != SongKind::Sid);
    }

    // Declared before form_ and so destroyed after it; the probes inside the window hold
    // references to it until they are gone.
    Outputs out_;
    std::unique_ptr<TYulebox> form_;
};

struct Switch {
    const char* name;
    int from;
    int to;
};

class Switching : public Selection, public testing::WithParamInterface<Switch> {};

TEST_P(Switching, PassesThroughSilenceAndShowsTheChoice) {
    const Switch& s = GetParam();
    form_->SelectSong(s.from);
    // Waits until the first tune really has its output open. Otherwise the switch could come
    // before the SID worker had started, and there would be nothing to overlap with.
    ExpectPlaying(s.from);
    const std::string titleBefore = NowPlaying();
    form_->SelectSong(s.to);
    ExpectPlaying(s.to);
    EXPECT_FALSE(out_.overlapped) << "two engines sounded at once";
    EXPECT_EQ(form_->ChosenSong(), s.to);
    // A number without a row becomes the chosen song and releases every button, but the title and
    // length stay those of the song before. From 5 to -1, ChosenSong is -1 while the line still
    // names song 5.
    const SongEntry* row = FindSong(s.to);
    ExpectOnlyButtonPressed(row != nullptr ? s.to : 0);
    EXPECT_EQ(NowPlaying(), row != nullptr ? std::string(row->nowPlaying) : titleBefore);
    EXPECT_EQ(form_->ChosenSongLength(), FindSong(row != nullptr ? s.to : s.from)->lengthSeconds);
}

INSTANTIATE_TEST_SUITE_P(EveryKind, Switching,
                         testing::Values(Switch{"SidToSid", 1, 2}, Switch{"SidToStream", 2, 5},
                                         Switch{"StreamToModule", 5, 6}, Switch{"ModuleToSid", 6, 3},
                                         Switch{"SameSidAgain", 4, 4}, Switch{"SameStreamAgain", 5, 5},
                                         Switch{"SidToNothing", 3, 0}, Switch{"ModuleToSeven", 6, 7},
                                         Switch{"StreamToMinusOne", 5, -1}),
                         [](const testing::TestParamInfo<Switch>& p) { return std::string(p.param.name); });

TEST_F(Selection, TheSameStreamAgainRestartsThroughARelease) {
    form_->SelectSong(5);
    form_->SelectSong(5);
    // The first choice finds nothing to stop, so the single release belongs to the second one,
    // which closes the stream before starting it again.
    EXPECT_EQ(out_.layerReleases, 1);
    EXPECT_NE(form_->StreamHandle(), 0u);
}

TEST_F(Selection, ClosingAndThenDestroyingStopTheMusicOnce) {
    struct Case {
        int song;
    } cases[] = {{1}, {5}, {6}};
    for (const Case& c : cases) {
        // Each round needs a new window, as the round before destroyed its own; the first round
        // replaces the one the fixture made.
        SetUp();
        form_->SelectSong(c.song);
        ExpectPlaying(c.song);
        form_->Close();
        const int sidCloses = out_.sidCloses;
        const int releases = out_.layerReleases;
        const int stops = out_.layerStops;
        // Only the engine that played may close: song 1 gives one SID close and no release, songs
        // 5 and 6 the reverse.
        EXPECT_EQ(sidCloses + releases, 1) << "song " << c.song;
        form_.reset();
        EXPECT_EQ(out_.sidCloses, sidCloses);
        EXPECT_EQ(out_.layerReleases, releases);
        EXPECT_EQ(out_.layerStops, stops);
        // out_ outlives the windows, so its totals must return to zero or the next round would
        // count this one too.
        out_.sidCloses = 0;
        out_.layerReleases = 0;
        out_.layerStops = 0;
    }
}

TEST_F(Selection, StopWithNothingPlayingCallsNothing) {
    form_->StopAllMusic();
    form_->StopAllMusic();
    EXPECT_EQ(out_.layerStops, 0);
    EXPECT_EQ(out_.layerReleases, 0);
}

TEST_F(Selection, TheStartUpPickIsOneOfTheFirstFiveAndAllComeUp) {
    // Seven places let a song number be its own index. The assertions on the pick come before it
    // is used as one, so a wrong pick cannot write outside the array.
    bool seen[7] = {};
    for (int i = 0; i < 500; ++i) {
        const int32_t pick = form_->PickRandomSong();
        ASSERT_GE(pick, 1);
        ASSERT_LE(pick, 5);
        seen[pick] = true;
    }
    for (int n = 1; n <= 5; ++n) {
        EXPECT_TRUE(seen[n]) << n;
    }
}

TEST_F(Selection, ALaterPickNeverReturnsTheCurrentSong) {
    for (int current = 1; current <= 5; ++current) {
        form_->SelectSong(current);
        for (int i = 0; i < 200; ++i) {
            ASSERT_NE(form_->PickRandomSong(), current);
        }
    }
}

TEST_F(Selection, ShowingTheWindowStartsATuneAndNamesIt) {
    form_->Show();
    ASSERT_GE(form_->ChosenSong(), 1);
    ASSERT_LE(form_->ChosenSong(), 5);
    EXPECT_EQ(NowPlaying(), FindSong(form_->ChosenSong())->nowPlaying);
    ExpectPlaying(form_->ChosenSong());
}

TEST_F(Selection, ATuneThatCannotLoadLeavesTheChoiceShownAndSilent) {
    // Loads a name that has no tune through both start paths. The stream must leave no handle
    // behind, and song 6 must still play afterwards, so a failed load does not block the engines.
    form_->StartSidSong("IDR_NOSUCHTUNE");
    form_->StopSidSong();
    form_->PlayStream("IDR_NOSUCHTUNE");
    EXPECT_EQ(form_->StreamHandle(), 0u);
    form_->SelectSong(6);
    ExpectPlaying(6);
}

// The desktop's player controls: Next and Previous as clicks on the next or
// previous button, round the ends; from no choice at all, the first or the
// last.
struct Step {
    const char* name;
    int from;  // 0: nothing chosen yet
    void (TYulebox::*command)();
    int to;
};

// GoogleTest finds this by argument type and prints the case's name instead of the raw bytes of
// the struct.
void PrintTo(const Step& s, std::ostream* os) { *os << s.name; }

class Stepping : public Selection, public testing::WithParamInterface<Step> {};

TEST_P(Stepping, ChoosesTheNeighbouringButton) {
    const Step& s = GetParam();
    // With 0, SelectSong is not called at all, so the command meets the state that construction
    // left.
    if (s.from != 0) {
        form_->SelectSong(s.from);
    }
    (form_.get()->*s.command)();
    EXPECT_EQ(form_->ChosenSong(), s.to);
    ExpectOnlyButtonPressed(s.to);
    ExpectPlaying(s.to);
    EXPECT_EQ(form_->MusicStatus(), PlaybackStatus::Playing);
}

INSTANTIATE_TEST_SUITE_P(RoundTheButtons, Stepping,
                         testing::Values(Step{"NextFromNothing", 0, &TYulebox::NextSong, 1},
                                         Step{"NextFromThree", 3, &TYulebox::NextSong, 4},
                                         Step{"NextFromTheLast", 6, &TYulebox::NextSong, 1},
                                         Step{"PreviousFromTheFirst", 1, &TYulebox::PreviousSong, 6},
                                         Step{"PreviousFromFive", 5, &TYulebox::PreviousSong, 4},
                                         Step{"PreviousFromNothing", 0, &TYulebox::PreviousSong, 6}),
                         [](const testing::TestParamInfo<Step>& p) { return std::string(p.param.name); });

// Pause holds the engine that plays with its output open; Play goes on with
// it; Stop closes every output and Play then starts the same song again.
TEST_F(Selection, PausePlayAndStopOnEachEngine) {
    for (const int song : {2, 5, 6}) {
        SCOPED_TRACE(song);
        // On the first round there is nothing to pause; on later ones this pauses the song left
        // playing by the round before. Either way, the next choice must sound and not inherit the
        // pause.
        form_->PauseMusic();
        form_->SelectSong(song);
        ExpectPlaying(song);
        form_->PauseMusic();
        EXPECT_EQ(form_->MusicStatus(), PlaybackStatus::Paused);
        // Song 2 plays on the SID driver, so only songs 5 and 6 put the layer on hold.
        EXPECT_EQ(out_.layerHeld, song != 2);
        ExpectPlaying(song);  // held, not closed
        form_->PlayPauseMusic();
        EXPECT_EQ(form_->MusicStatus(), PlaybackStatus::Playing);
        EXPECT_FALSE(out_.layerHeld);
        // Pauses again, so that the stop below is tried on a paused tune and not on a playing one.
        form_->PlayPauseMusic();
        form_->StopMusic();
        EXPECT_EQ(form_->MusicStatus(), PlaybackStatus::Stopped);
        // Song 0 has no row, so this expects no open output and no stream or module handle.
        ExpectPlaying(0);
        form_->PauseMusic();
        EXPECT_EQ(form_->MusicStatus(), PlaybackStatus::Stopped) << "nothing to pause";
        form_->PlayMusic();
        EXPECT_EQ(form_->ChosenSong(), song);
        ExpectPlaying(song);
        EXPECT_FALSE(out_.overlapped) << "two engines sounded at once";
    }
}

}  // namespace
}  // namespace yb
