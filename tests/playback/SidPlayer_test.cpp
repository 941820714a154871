// The SID player thread, writing to a driver that records every block.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <future>
#include <thread>
#include <vector>

#include "playback/SidPlayer.h"
#include "tests/playback/CaptureDriver.h"
#include "tests/playback/TestTune.h"
#include "tests/support/DirectRender.h"

namespace yb::test {
namespace {

constexpr std::size_t kBlockBytes = 22050;  // a quarter of a second, 16-bit mono
constexpr const char* kUnknownTune = "IDR_NO_SUCH_TUNE";
// The seed of rand(), from which libsidplay2 draws each load's power-on
// delay; a playback and a direct render match only from the same seed.
constexpr unsigned kSeed = 2004;

}  // namespace
}  // namespace yb::test

// libsidplay2 also mixes the wall clock's seconds into each load. Holding
// that clock still in this test program (which takes the place of the C
// library's time() for the whole process) lets renders from two engines,
// made at any moment, match sample for sample.
extern "C" time_t time(time_t* now) {
    constexpr time_t kStill = 1103932800;  // 25 December 2004
    if (now != nullptr) {
        *now = kStill;
    }
    return kStill;
}

namespace yb::test {
namespace {

class SidPlayerTest : public ::testing::Test {
protected:
    // The owner's start: the name and length, then the thread resumed.
    void StartSong(const char* name, uint32_t seconds = 60) {
        player->StartSong(name, seconds);
        player->Resume();
    }

    // Plays `name` until the player has written `blocks` more blocks (the
    // last of them held in Write until the stop) or ends by itself, then
    // stops it.
    void PlayBlocks(const char* name, int blocks) {
        const int closesBefore = log->closes;
        const int stopAt = log->writes + blocks;
        log->HoldAt(stopAt);
        StartSong(name);
        ASSERT_TRUE(log->Await([&] { return log->closes > closesBefore || log->writes == stopAt; }));
        player->Stop();
        EXPECT_EQ(log->closes, closesBefore + 1);
    }

    // A direct render of `playbacks` playbacks of `blocks` blocks each, on
    // one engine, as the player plays them.
    std::vector<unsigned char> Direct(int blocks, int playbacks = 1) {
        DirectRender render(TestPsid(), kSeed);
        EXPECT_TRUE(render.Loaded());
        std::vector<unsigned char> out(static_cast<std::size_t>(blocks * playbacks) * kBlockBytes);
        for (int b = 0; b < blocks * playbacks; ++b) {
            if (b > 0 && b % blocks == 0) {
                render.Stop();
                render.Start();
            }
            render.Render(out.data() + b * kBlockBytes, kBlockBytes);
        }
        return out;
    }

    std::shared_ptr<CaptureLog> log = std::make_shared<CaptureLog>();
    std::unique_ptr<SidPlayer> player =
        std::make_unique<SidPlayer>([l = log] { return std::make_unique<CaptureDriver>(l); }, &FindTestTune);
};

// The offset of the first byte where `a` and `b` differ, or -1.
long FirstDifference(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        if (a[i] != b[i]) {
            return static_cast<long>(i);
        }
    }
    return a.size() == b.size() ? -1 : static_cast<long>(std::min(a.size(), b.size()));
}

TEST_F(SidPlayerTest, IdlePlayerThatNeverPlayedMakesNothing) {
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_TRUE(player->Parked());
    player->Resume();
    EXPECT_FALSE(player->Parked());
    player->Stop();
    EXPECT_TRUE(player->Parked());

    EXPECT_EQ(player->Builder(), nullptr);
    player.reset();
    EXPECT_EQ(log->made, 0);
}

TEST_F(SidPlayerTest, PlaysQuarterSecondBlocksIdenticalToADirectRender) {
    std::srand(kSeed);
    PlayBlocks(kTestTune, 8);

    ASSERT_EQ(log->formats.size(), 1u);
    const AudioFormat& format = log->formats[0];
    EXPECT_EQ(format.sampleRate, 44100u);
    EXPECT_EQ(format.precision, 16u);
    EXPECT_EQ(format.channels, 1u);
    EXPECT_EQ(format.blockSize, kBlockBytes);
    EXPECT_EQ(log->writes, 8);
    EXPECT_EQ(FirstDifference(log->bytes, Direct(8)), -1);
}

// The engine keeps some state from one load to the next, so the second
// playback is compared with a second load on the direct engine.
TEST_F(SidPlayerTest, NextPlaybackRestartsTheTuneOnTheSameBuilderAndDriver) {
    std::srand(kSeed);
    PlayBlocks(kTestTune, 4);
    const ReSIDBuilder* builder = player->Builder();
    PlayBlocks(kTestTune, 4);

    EXPECT_NE(builder, nullptr);
    EXPECT_EQ(player->Builder(), builder);
    EXPECT_EQ(log->made, 1);
    EXPECT_EQ(log->opens, 2);
    EXPECT_EQ(FirstDifference(log->bytes, Direct(4, 2)), -1);
}

TEST_F(SidPlayerTest, IsPlayingFromTakingTheRequestUntilTheDriverIsClosed) {
    std::atomic<bool> playingAtOpen{false};
    std::atomic<bool> playingAtClose{false};
    log->onOpen = [&] { playingAtOpen = player->IsPlaying(); };
    log->onClose = [&] { playingAtClose = player->IsPlaying(); };
    log->HoldAt(1);

    StartSong(kTestTune);
    ASSERT_TRUE(log->Await([&] { return log->writes == 1; }));
    EXPECT_TRUE(player->IsPlaying());
    player->Stop();

    EXPECT_FALSE(player->IsPlaying());
    EXPECT_TRUE(playingAtOpen);
    EXPECT_TRUE(playingAtClose);
    EXPECT_EQ(log->closes, 1);
}

TEST_F(SidPlayerTest, StopWithNoPlaybackDoesNotSpoilTheNextSong) {
    player->Stop();  // parked, no thread yet
    player->Resume();
    player->Stop();  // idle

    PlayBlocks(kTestTune, 3);

    EXPECT_EQ(log->writes, 3);
}

TEST_F(SidPlayerTest, FailedPlaybackEndsSilentlyAndTheNextOnePlays) {
    struct Case {
        const char* name;
        bool failOpen;
    };
    const Case failures[] = {{kUnknownTune, false}, {kTestTune, true}};
    for (const Case& c : failures) {
        SCOPED_TRACE(c.name);
        const int writesBefore = log->writes;
        log->failOpen = c.failOpen;
        PlayBlocks(c.name, 1);
        EXPECT_EQ(log->writes, writesBefore) << "no sound";
        EXPECT_FALSE(player->IsPlaying());

        log->failOpen = false;
        PlayBlocks(kTestTune, 2);
        EXPECT_EQ(log->writes, writesBefore + 2);
    }
    EXPECT_EQ(log->made, 1);
}

// An output that fails every Write at once: the playback goes on, but at
// the pace of the sound it would have made, not as fast as a core can
// render. Real time is four blocks a second; a spinning loop makes dozens.
TEST_F(SidPlayerTest, FailingWritesKeepThePlaybackAtRealTime) {
    const auto writesSoFar = [&] {
        std::lock_guard<std::mutex> hold(log->lock);
        return log->writes;
    };
    log->failWrites = true;
    StartSong(kTestTune);
    ASSERT_TRUE(log->Await([&] { return log->writes > 0; }));
    const auto from = std::chrono::steady_clock::now();
    const int writesFrom = writesSoFar();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const int writes = writesSoFar() - writesFrom;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();

    EXPECT_TRUE(player->IsPlaying()) << "a failed Write does not end the playback";
    EXPECT_LE(writes, 2 * 4 * seconds + 2) << "in " << seconds << " s";
    player->Stop();
    EXPECT_EQ(log->closes, 1);
}

TEST_F(SidPlayerTest, TimeReachedRisesPastTheLengthWhileTheTunePlaysOn) {
    std::vector<bool> reached;
    PlayBlocks(kTestTune, 1);
    log->onWrite = [&](int) { reached.push_back(player->TimeReached()); };
    log->HoldAt(9);

    StartSong(kTestTune, 1);
    ASSERT_TRUE(log->Await([&] { return log->writes == 9; }));
    player->Stop();

    ASSERT_EQ(reached.size(), 8u) << "the tune plays on past its one second";
    EXPECT_FALSE(reached.front());
    EXPECT_TRUE(reached.back());
    EXPECT_TRUE(player->TimeReached());
    player->StartSong(kTestTune, 1);
    EXPECT_FALSE(player->TimeReached()) << "a new song clears it";
    player->Stop();
}

TEST_F(SidPlayerTest, RequestPendingAtTheStopSequenceIsNeverTaken) {
    PlayBlocks(kTestTune, 1);
    player->StartSong(kTestTune, 60);  // the thread stays suspended
    player->Stop();

    // The next song replaces the pending one: a single playback, silent.
    StartSong(kUnknownTune);
    ASSERT_TRUE(log->Await([&] { return log->closes == 2; }));
    player->Stop();

    EXPECT_EQ(log->opens, 2);
    EXPECT_EQ(log->writes, 1);
}

// A stop that comes before or just after the worker takes the request:
// whichever happens, once Stop has returned nothing plays or opens again,
// not even when the worker is let go without a new song.
TEST_F(SidPlayerTest, StartedAndStoppedAtOnceNothingPlaysAfterTheStop) {
    for (int round = 0; round < 20; ++round) {
        StartSong(kTestTune);
        player->Stop();
        EXPECT_FALSE(player->IsPlaying());
        EXPECT_TRUE(player->Parked());
    }
    const int opens = log->opens;
    player->Resume();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::lock_guard<std::mutex> hold(log->lock);
    EXPECT_EQ(log->opens, opens);
    EXPECT_EQ(log->closes, log->opens);
}

TEST_F(SidPlayerTest, StopDuringAPlaybackEndsItAndParksTheWorker) {
    StartSong(kTestTune);
    ASSERT_TRUE(log->Await([&] { return log->writes > 0; }));

    player->Stop();

    EXPECT_FALSE(player->IsPlaying());
    EXPECT_TRUE(player->Parked());
    EXPECT_EQ(log->closes, 1);
}

TEST_F(SidPlayerTest, DestroyingAPlayingPlayerEndsThePlaybackFirst) {
    StartSong(kTestTune);
    ASSERT_TRUE(log->Await([&] { return log->writes > 0; }));

    player.reset();

    EXPECT_EQ(log->closes, 1);
}

// A pause drops what the driver holds and leaves the worker asleep: not a
// block is rendered or written until Continue, and the tune then goes on
// exactly where the engine stood, with nothing skipped or repeated.
TEST_F(SidPlayerTest, PauseHoldsTheWorkerStillAndContinueGoesOnWhereItStood) {
    std::srand(kSeed);
    log->onWrite = [this](int writes) {
        if (writes == 3) {
            player->Pause();
        }
    };
    log->HoldAt(8);
    StartSong(kTestTune);
    ASSERT_TRUE(log->Await([&] { return log->resets == 1; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(log->writes, 3) << "a paused player went on rendering";
    EXPECT_TRUE(player->IsPlaying());

    player->Continue();
    ASSERT_TRUE(log->Await([&] { return log->writes == 8; }));
    player->Stop();
    EXPECT_EQ(log->closes, 1);
    EXPECT_EQ(FirstDifference(log->bytes, Direct(8)), -1);
}

TEST_F(SidPlayerTest, PauseBeforeTheWorkerTakesTheRequestHoldsTheTuneBeforeItsFirstBlock) {
    player->StartSong(kTestTune, 60);
    player->Pause();
    player->Resume();
    ASSERT_TRUE(log->Await([&] { return log->resets == 1; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(log->writes, 0);

    player->Stop();
    EXPECT_EQ(log->closes, 1);
}

TEST_F(SidPlayerTest, StopWhilePausedEndsThePlaybackWithoutAnotherBlock) {
    log->onWrite = [this](int writes) {
        if (writes == 2) {
            player->Pause();
        }
    };
    StartSong(kTestTune);
    ASSERT_TRUE(log->Await([&] { return log->resets == 1; }));

    player->Stop();

    EXPECT_EQ(log->closes, 1);
    EXPECT_EQ(log->writes, 2);
    // The next song plays unpaused.
    PlayBlocks(kTestTune, 2);
    EXPECT_EQ(log->writes, 4);
}

// An output that stops taking blocks (a stalled sound server) holds the
// player in Write; the stop must not wait for it to play again.
TEST_F(SidPlayerTest, StopDoesNotWaitOnAnOutputThatStoppedPlaying) {
    log->HoldAt(3);
    StartSong(kTestTune);
    ASSERT_TRUE(log->Await([&] { return log->writes == 3; }));
    const auto asked = std::chrono::steady_clock::now();
    auto stopped = std::async(std::launch::async, [this] { player->Stop(); });
    const bool prompt = stopped.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    const auto took = std::chrono::steady_clock::now() - asked;
    if (!prompt) {
        log->Release();
    }
    stopped.get();
    EXPECT_TRUE(prompt) << "the stop waited for the output";
    // A quarter of a second for the block in hand, and a margin for a busy
    // machine.
    EXPECT_LT(took, std::chrono::seconds(1));
    EXPECT_EQ(log->interrupts, 1);
    EXPECT_EQ(log->closes, 1);
    EXPECT_FALSE(player->IsPlaying());
}

}  // namespace
}  // namespace yb::test
