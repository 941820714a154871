// The wave output driver over a device that the test plays by hand.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "playback/Audio_MMSystem.h"
#include "tests/playback/Formats.h"
#include "tests/playback/ScriptedWaveOut.h"

namespace yb::test {
namespace {

// The driver's error text before any call has failed.
constexpr const char* kNone = "None";

// The test and the scripted device share one WaveScript: the test sets failures and plays blocks
// through it, and can still read its log after the driver has been destroyed.
class WaveDriver : public ::testing::Test {
protected:
    // Needs an open driver, since currentBlock is null otherwise. A different value for each block
    // lets a test tell which one was played.
    void Fill(unsigned char value) { std::memset(driver->currentBlock, value, driver->format.blockSize); }

    // Waits until `done` holds for the script's log; a guard against hangs.
    template <class Pred>
    void AwaitScript(Pred done) {
        // The predicate runs with the script's lock held, so it may read the log directly but must
        // not take the lock itself.
        std::unique_lock<std::mutex> hold(script->lock);
        ASSERT_TRUE(script->changed.wait_for(hold, std::chrono::seconds(60), done));
    }

    // Opens 44,100 Hz 16-bit mono and queues two filled blocks, which
    // leaves the ring full: the next Write must wait for block 0.
    void OpenAndQueueTwo() {
        format = Mono16();
        ASSERT_NE(driver->Open(format), nullptr);
        // Kept because the ring comes back to this address: later tests compare the result of a
        // third Write or a Reset with it.
        block0 = driver->currentBlock;
        Fill(1);
        ASSERT_NE(driver->Write(), nullptr);
        Fill(2);
        ASSERT_NE(driver->Write(), nullptr);
        // The third block is filled but not queued; handing it over is left to the test's own
        // call.
        Fill(3);
    }

    std::shared_ptr<WaveScript> script = std::make_shared<WaveScript>();
    std::unique_ptr<Audio_MMSystem> driver =
        std::make_unique<Audio_MMSystem>(std::make_unique<ScriptedWaveOut>(script));
    AudioFormat format;
    void* block0 = nullptr;
};

TEST(WaveDriverFormat, OpenSizesQuarterSecondBlocks) {
    struct Case {
        uint32_t rate, bits, channels;
        uint32_t blockSize, bytesPerSec, align, encoding;
    };
    // Bytes per second are rate times align, and align is channels times bits / 8. For 16-bit
    // stereo that is 4 and 44100 * 4 = 176400, a quarter of which is the 44100-byte block.
    const Case cases[] = {
        {44100, 16, 1, 22050, 88200, 2, 127},
        {22050, 8, 1, 5512, 22050, 1, 128},  // 22050 / 4 drops its remainder
        {44100, 16, 2, 44100, 176400, 4, 127},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz " << c.bits << " bits " << c.channels << " ch");
        auto script = std::make_shared<WaveScript>();
        Audio_MMSystem driver(std::make_unique<ScriptedWaveOut>(script));
        AudioFormat format;
        format.sampleRate = c.rate;
        format.precision = c.bits;
        format.channels = c.channels;

        void* block = driver.Open(format);

        ASSERT_NE(block, nullptr);
        EXPECT_EQ(block, driver.currentBlock);
        // Open writes the block size and encoding back into the caller's format; the driver's own
        // copy must agree, as Fill relies on it.
        EXPECT_EQ(format.blockSize, c.blockSize);
        EXPECT_EQ(format.encoding, c.encoding);
        EXPECT_EQ(driver.format.blockSize, c.blockSize);
        EXPECT_STREQ(driver.errorText, kNone);
        ASSERT_EQ(script->opened.size(), 1u);
        const WaveFormat& wave = script->opened[0];
        EXPECT_EQ(wave.formatTag, 1);
        EXPECT_EQ(wave.channels, c.channels);
        EXPECT_EQ(wave.samplesPerSec, c.rate);
        EXPECT_EQ(wave.bitsPerSample, c.bits);
        EXPECT_EQ(wave.avgBytesPerSec, c.bytesPerSec);
        EXPECT_EQ(wave.blockAlign, c.align);
    }
}

TEST_F(WaveDriver, StartsClosedWithNoError) {
    EXPECT_STREQ(driver->errorText, kNone);
    EXPECT_EQ(driver->currentBlock, nullptr);
    EXPECT_STREQ(driver->InfoText(), "");
}

TEST_F(WaveDriver, SecondOpenFailsAndTheFirstKeepsPlaying) {
    format = Mono16();
    void* first = driver->Open(format);
    AudioFormat again = Mono16();

    EXPECT_EQ(driver->Open(again), nullptr);

    EXPECT_STREQ(driver->errorText, "MMSYSTEM ERROR: Audio device already open.");
    EXPECT_EQ(driver->currentBlock, first);
    EXPECT_EQ(script->opened.size(), 1u);
    EXPECT_EQ(script->closes, 0);
    // An accepted Write after the refused Open shows that the first device is still in use and its
    // ring undisturbed.
    Fill(7);
    EXPECT_NE(driver->Write(), nullptr);
    EXPECT_EQ(script->queue.size(), 1u);
}

TEST_F(WaveDriver, ThirdWriteWaitsUntilBlockZeroHasPlayed) {
    OpenAndQueueTwo();
    EXPECT_EQ(script->waits, 0) << "the first two writes must not wait";
    std::atomic<void*> third{nullptr};

    // The call blocks until the device gives a block back, so it needs a thread of its own while
    // this one plays the device.
    std::thread writer([&] { third = driver->Write(); });
    AwaitScript([&] { return script->waits > 0; });
    // Has to be read before PlayNext, after which the Write may rightly return. Null here means it
    // was still waiting.
    const bool returnedEarly = third.load() != nullptr;
    ScriptedWaveOut::PlayNext(*script);
    writer.join();

    EXPECT_FALSE(returnedEarly);
    EXPECT_EQ(third.load(), block0);
    EXPECT_EQ(driver->currentBlock, block0);
    // Block 0 went out as 22050 bytes of 1, so it was not overwritten while queued, and it is
    // handed back for filling only after it has played.
    EXPECT_EQ(script->played, std::vector<unsigned char>(22050, 1));
}

TEST_F(WaveDriver, LostDeviceEndsAWaitingWrite) {
    OpenAndQueueTwo();
    std::atomic<void*> third{nullptr};

    std::thread writer([&] { third = driver->Write(); });
    AwaitScript([&] { return script->waits > 0; });
    // No block is ever played here, so only the loss of the device can release the writer; if it
    // did not, join would hang. The Write still returns block 0 to its caller.
    ScriptedWaveOut::Lose(*script);
    writer.join();

    EXPECT_EQ(third.load(), block0);
    EXPECT_TRUE(script->played.empty());
}

TEST_F(WaveDriver, WriteFailsWhenClosed) {
    EXPECT_EQ(driver->Write(), nullptr);
    EXPECT_STREQ(driver->errorText, "MMSYSTEM ERROR: Device not open.");

    // Put back by hand because a successful Open leaves the last error text in place; otherwise
    // the final check could pass on the message from the first Write.
    driver->errorText = kNone;
    format = Mono16();
    driver->Open(format);
    driver->Close();
    EXPECT_EQ(driver->Write(), nullptr);
    EXPECT_STREQ(driver->errorText, "MMSYSTEM ERROR: Device not open.");
}

// Unlike Write, Reset on a closed driver sets no error text, and the device is not called.
TEST_F(WaveDriver, ResetWhenClosedReturnsNullSilently) {
    EXPECT_EQ(driver->Reset(), nullptr);
    EXPECT_STREQ(driver->errorText, kNone);
    EXPECT_EQ(script->resets, 0);
}

TEST_F(WaveDriver, ResetStopsOutputAndRestartsTheRing) {
    OpenAndQueueTwo();

    // The two queued blocks are dropped rather than played, and filling starts again at block 0.
    EXPECT_EQ(driver->Reset(), block0);

    EXPECT_EQ(driver->currentBlock, block0);
    EXPECT_TRUE(script->queue.empty());
    EXPECT_TRUE(script->played.empty());
}

TEST_F(WaveDriver, CloseWithBlocksQueuedReturnsWithoutWaiting) {
    OpenAndQueueTwo();

    // Nobody plays the queued blocks in this test, so a Close that waited for them would hang. It
    // resets the device once instead, which gives them back.
    driver->Close();

    EXPECT_EQ(script->resets, 1);
    EXPECT_EQ(script->waits, 0);
    EXPECT_EQ(script->closes, 1);
    EXPECT_TRUE(script->live.empty()) << "blocks and headers are given back";
    EXPECT_EQ(driver->currentBlock, nullptr);
    driver->Close();
    EXPECT_EQ(script->closes, 1) << "a second Close does nothing";
}

TEST_F(WaveDriver, UnopenableDeviceFailsEveryOpen) {
    script->failOpen = true;
    // The second attempt must fail with the same text: a failed Open may not leave the driver
    // believing that it is already open.
    for (int attempt = 0; attempt < 2; ++attempt) {
        format = Mono16();
        EXPECT_EQ(driver->Open(format), nullptr);
        EXPECT_STREQ(driver->errorText, "MMSYSTEM ERROR: Can't open wave out device.");
        EXPECT_EQ(driver->currentBlock, nullptr);
    }
    // The device is opened before any memory is taken, so a refusal leaves nothing to give back.
    EXPECT_EQ(script->allocations, 0);
    EXPECT_EQ(script->closes, 0) << "no device was opened, so none is closed";

    script->failOpen = false;
    EXPECT_NE(driver->Open(format), nullptr);
}

TEST_F(WaveDriver, DestroyingAnOpenDriverClosesTheDevice) {
    OpenAndQueueTwo();

    // Only the driver goes; the fixture still holds the script, so its log can be checked
    // afterwards.
    driver.reset();

    EXPECT_EQ(script->closes, 1);
    EXPECT_TRUE(script->queue.empty());
    EXPECT_TRUE(script->live.empty());
}

TEST(WaveDriverFailures, OpenFailsOnMemoryAndGivesBackWhatItTook) {
    struct Case {
        int failAllocation, failLock;
        const char* text;
    };
    // Allocations and locks come in the order block 0, header 0, block 1, ...
    const Case cases[] = {
        {0, -1, "MMSYSTEM ERROR: Can't allocate global memory."},
        {1, -1, "MMSYSTEM ERROR: Can't allocate global memory."},
        {5, -1, "MMSYSTEM ERROR: Can't allocate global memory."},
        {-1, 0, "MMSYSTEM ERROR: Can't lock global memory."},
        {-1, 3, "MMSYSTEM ERROR: Can't lock global memory."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "allocation " << c.failAllocation << ", lock " << c.failLock);
        auto script = std::make_shared<WaveScript>();
        script->failAllocation = c.failAllocation;
        script->failLock = c.failLock;
        Audio_MMSystem driver(std::make_unique<ScriptedWaveOut>(script));
        AudioFormat format = Mono16();

        EXPECT_EQ(driver.Open(format), nullptr);

        EXPECT_STREQ(driver.errorText, c.text);
        EXPECT_EQ(driver.currentBlock, nullptr);
        EXPECT_TRUE(script->live.empty());
        // Memory is taken after the device has been opened, so a failure there must also close the
        // device again.
        EXPECT_EQ(script->closes, 1);
        // The failure settings are left as they are: each names a single allocation or lock by its
        // number, and the second Open is already past it.
        EXPECT_NE(driver.Open(format), nullptr) << "the next Open may succeed";
        EXPECT_STREQ(driver.errorText, c.text) << "a success keeps the last failure";
    }
}

TEST(WaveDriverFailures, FailedOperationsReportAndLeaveTheDriverOpen) {
    struct Case {
        // A pointer to member lets one loop turn on a different failure in each case.
        bool WaveScript::*knob;
        bool reset;  // the failing call is Reset, else Write
        const char* text;
    };
    const Case cases[] = {
        {&WaveScript::failPrepare, false, "MMSYSTEM ERROR: Error in waveOutPrepareHeader."},
        {&WaveScript::failWrite, false, "MMSYSTEM ERROR: Error in waveOutWrite."},
        {&WaveScript::failUnprepare, false, "MMSYSTEM ERROR: Error in waveOutUnprepareHeader."},
        {&WaveScript::failReset, true, "MMSYSTEM ERROR: Error in waveOutReset."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto script = std::make_shared<WaveScript>();
        Audio_MMSystem driver(std::make_unique<ScriptedWaveOut>(script));
        AudioFormat format = Mono16();
        // Open must succeed first, so the failure is turned on only after it and hits the very
        // next call, even for unpreparing a header.
        void* block0 = driver.Open(format);
        (*script).*c.knob = true;

        EXPECT_EQ(c.reset ? driver.Reset() : driver.Write(), nullptr);

        EXPECT_STREQ(driver.errorText, c.text);
        // A failed call does not move the ring on: the caller still has the same block to fill and
        // may try again.
        EXPECT_EQ(driver.currentBlock, block0);
        (*script).*c.knob = false;
        // The failure is switched off first, so that Close can reset the device and give back its
        // headers normally.
        driver.Close();
        EXPECT_EQ(script->waits, 0) << "Close must not wait for a block the device never took";
        EXPECT_TRUE(script->live.empty());
    }
}

}  // namespace
}  // namespace yb::test
