#include "playback/SidPlayer.h"

#include <sidplay/builders/resid.h>

#include <algorithm>
#include <chrono>

#include "platform/SoundOutput.h"

namespace yb {
namespace {

// Hz: the rate the sound output plays, so that the SID is never resampled.
constexpr uint32_t kSampleRate = SoundOutput::kRate;

}  // namespace

SidPlayer::SidPlayer(DriverFactory makeDriver, TuneLookup findTune)
    : tune(nullptr, nullptr, false), makeDriver_(std::move(makeDriver)), findTune_(std::move(findTune)) {}

SidPlayer::~SidPlayer() {
    // The owner has stopped any tune; should one still play, it ends here
    // rather than keep the join below waiting for good.
    RequestStop();
    Terminate();
    {
        // A worker between its look at Terminated() and its wait holds the
        // lock: taking it here means the wake below cannot come too early.
        std::lock_guard<std::mutex> hold(stateLock_);
    }
    stateChanged_.notify_all();
    TerminateAndWait();
    builder.reset();
    driver.reset();
}

void SidPlayer::StartSong(const std::string& name, uint32_t seconds) {
    {
        std::lock_guard<std::mutex> hold(stateLock_);
        songName = name;
        paused_ = false;
        endTime.store(seconds, std::memory_order_relaxed);
        startRequested.store(true, std::memory_order_release);
        timeReached.store(false, std::memory_order_release);
    }
    stateChanged_.notify_all();
}

void SidPlayer::RequestStop() {
    {
        std::lock_guard<std::mutex> hold(stateLock_);
        RaiseStop();
    }
    stateChanged_.notify_all();
}

// With stateLock_ held. The driver's wait for its device ends too: the
// loop sees the request at once, whatever the sound output does.
void SidPlayer::RaiseStop() {
    stopRequested.store(true, std::memory_order_release);
    if (driver) {
        driver->Interrupt();
    }
}

bool SidPlayer::IsPlaying() {
    std::lock_guard<std::mutex> hold(stateLock_);
    return !idle.load(std::memory_order_acquire);
}

void SidPlayer::WaitUntilIdle() {
    std::unique_lock<std::mutex> hold(stateLock_);
    stateChanged_.wait(hold, [this] { return idle.load(std::memory_order_acquire); });
}

void SidPlayer::StopAndWait() {
    if (IsPlaying()) {
        RequestStop();
        WaitUntilIdle();
    }
}

void SidPlayer::Resume() {
    {
        std::lock_guard<std::mutex> hold(stateLock_);
        suspended_ = false;
    }
    stateChanged_.notify_all();
    Start();
}

void SidPlayer::Suspend() {
    std::unique_lock<std::mutex> hold(stateLock_);
    suspended_ = true;
    if (!idle.load(std::memory_order_acquire)) {
        RaiseStop();
        stateChanged_.notify_all();
        stateChanged_.wait(hold, [this] { return idle.load(std::memory_order_acquire); });
    }
}

bool SidPlayer::Suspended() {
    std::lock_guard<std::mutex> hold(stateLock_);
    return suspended_;
}

void SidPlayer::Pause() {
    std::lock_guard<std::mutex> hold(stateLock_);
    paused_ = true;
}

void SidPlayer::Continue() {
    {
        std::lock_guard<std::mutex> hold(stateLock_);
        paused_ = false;
    }
    stateChanged_.notify_all();
}

void SidPlayer::Execute() {
    while (TakeStartRequest()) {
        Play();
    }
}

// Waits, parked, until a start request may be taken, and takes it; false
// once the thread is to end.
bool SidPlayer::TakeStartRequest() {
    std::unique_lock<std::mutex> hold(stateLock_);
    stateChanged_.wait(
        hold, [this] { return Terminated() || (!suspended_ && startRequested.load(std::memory_order_acquire)); });
    if (Terminated()) {
        return false;
    }
    idle.store(false, std::memory_order_release);
    stopRequested.store(false, std::memory_order_release);
    startRequested.store(false, std::memory_order_release);
    return true;
}

void SidPlayer::Play() {
    const sid2_config_t config = Configure();
    LoadTune();
    endTime.store(endTime.load(std::memory_order_relaxed) * engine.timebase(), std::memory_order_relaxed);
    if (!driver) {
        std::unique_ptr<AudioBase> made = makeDriver_();
        std::lock_guard<std::mutex> hold(stateLock_);
        driver = std::move(made);
    }
    format.sampleRate = config.frequency;
    format.precision = static_cast<uint32_t>(config.precision);
    format.channels = 1;  // mono playback
    format.blockSize = 0;
    driver->Open(format);
    if (driver->currentBlock == nullptr) {
        stopRequested.store(true, std::memory_order_release);
    }
    // Each pass renders a quarter of a second; Write holds it to real time.
    while (!stopRequested.load(std::memory_order_acquire)) {
        if (HoldWhilePaused()) {
            continue;  // a stop request that ended the hold plays nothing more
        }
        engine.play(driver->currentBlock, format.blockSize);
        if (driver->Write() == nullptr) {
            WaitOutBlock();
        }
        if (engine.time() >= endTime.load(std::memory_order_relaxed)) {
            timeReached.store(true, std::memory_order_release);
        }
    }
    EndPlayback();
}

// A failed Write returns at once and the loop goes on into the same block;
// waiting out the time the block would have played keeps the loop at real
// time rather than spinning on a core. A stop request ends the wait.
void SidPlayer::WaitOutBlock() {
    const uint64_t bytesPerSecond =
        std::max<uint64_t>(uint64_t{format.sampleRate} * format.channels * (format.precision / 8), 1);
    const auto block = std::chrono::microseconds(uint64_t{format.blockSize} * 1000000 / bytesPerSecond);
    std::unique_lock<std::mutex> hold(stateLock_);
    stateChanged_.wait_for(hold, block, [this] { return stopRequested.load(std::memory_order_acquire); });
}

// While paused: the output drops what it holds queued, and the worker sleeps,
// waking for nothing else, until it may go on or must stop. The engine is
// left where it was and renders on from there. True when it held.
bool SidPlayer::HoldWhilePaused() {
    std::unique_lock<std::mutex> hold(stateLock_);
    if (!paused_) {
        return false;
    }
    hold.unlock();
    driver->Reset();
    hold.lock();
    stateChanged_.wait(hold, [this] { return !paused_ || stopRequested.load(std::memory_order_acquire); });
    return true;
}

// 44,100 Hz, 16-bit signed little-endian mono on one reSID 6581, PAL; the
// tune's own clock and SID model where it names them.
sid2_config_t SidPlayer::Configure() {
    sid2_config_t config = engine.config();
    config.clockDefault = SID2_CLOCK_PAL;
    config.clockSpeed = SID2_CLOCK_PAL;
    config.forceDualSids = false;
    config.frequency = kSampleRate;
    config.optimisation = 0;
    config.playback = sid2_mono;
    config.precision = 16;
    config.sidDefault = SID2_MOS6581;
    if (config.sidEmulation == nullptr) {
        if (!builder) {
            builder = std::make_unique<ReSIDBuilder>("ReSID");
            builder->create(1);
        }
        config.sidEmulation = builder.get();
    }
    config.sidModel = SID2_MODEL_CORRECT;
    config.sampleFormat = SID2_LITTLE_SIGNED;
    if (builder) {
        builder->filter(true);
        builder->sampling(kSampleRate);
    }
    engine.config(config);
    return config;
}

// An unknown name or bytes that are no tune end the playback before it
// plays a sound.
void SidPlayer::LoadTune() {
    const ResourceBlock bytes = findTune_(songName);
    if (!tune.read(bytes.data(), static_cast<uint_least32_t>(bytes.size()))) {
        stopRequested.store(true, std::memory_order_release);
    }
    tune.selectSong(0);
    engine.load(&tune);
}

void SidPlayer::EndPlayback() {
    engine.stop();
    engine.load(nullptr);
    driver->Close();
    {
        std::lock_guard<std::mutex> hold(stateLock_);
        idle.store(true, std::memory_order_release);
    }
    stateChanged_.notify_all();
}

}  // namespace yb
