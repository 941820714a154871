#include "playback/SidPlayer.h"

#include <sidplay/builders/resid.h>

#include <algorithm>
#include <chrono>

#include "platform/SoundOutput.h"
#include "platform/Thread.h"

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
    Stop();
    if (worker_.joinable()) {
        worker_.request_stop();
        worker_.join();
    }
    builder.reset();
    driver.reset();
}

void SidPlayer::StartSong(const std::string& name, uint32_t seconds) {
    {
        std::lock_guard<std::mutex> hold(lock_);
        request_ = Request{name, seconds};
        paused_ = false;
        timeReached.store(false, std::memory_order_release);
    }
    changed_.notify_all();
}

void SidPlayer::Resume() {
    {
        std::lock_guard<std::mutex> hold(lock_);
        if (state_ == State::Parked) {
            state_ = State::Idle;
        }
    }
    changed_.notify_all();
    if (!worker_.joinable()) {
        worker_ = std::jthread([this](std::stop_token quit) { Run(quit); });
    }
}

// Owner thread only: it waits for the worker.
void SidPlayer::Stop() {
    std::unique_lock<std::mutex> hold(lock_);
    request_.reset();
    if (state_ == State::Playing) {
        state_ = State::Stopping;
        // A Write that waits for the output returns at once; one that
        // comes later does too, until the next Open.
        if (driver) {
            // YB-DEPART(sid-stop-bound): a stop interrupts the output's wait
            driver->Interrupt();
        }
        changed_.notify_all();
    }
    changed_.wait(hold, [this] { return state_ != State::Stopping; });
    state_ = State::Parked;
}

bool SidPlayer::IsPlaying() {
    std::lock_guard<std::mutex> hold(lock_);
    return state_ == State::Playing || state_ == State::Stopping;
}

bool SidPlayer::Parked() {
    std::lock_guard<std::mutex> hold(lock_);
    return state_ == State::Parked;
}

void SidPlayer::Pause() {
    std::lock_guard<std::mutex> hold(lock_);
    paused_ = true;
}

void SidPlayer::Continue() {
    {
        std::lock_guard<std::mutex> hold(lock_);
        paused_ = false;
    }
    changed_.notify_all();
}

void SidPlayer::Run(std::stop_token quit) {
    while (TakeStartRequest(quit)) {
        Play();
    }
    ReleaseThreadData();
}

// Waits, parked or idle, until a start request may be taken, and takes it;
// false once the thread is to end.
bool SidPlayer::TakeStartRequest(std::stop_token quit) {
    std::unique_lock<std::mutex> hold(lock_);
    if (!changed_.wait(hold, quit, [this] { return state_ == State::Idle && request_.has_value(); })) {
        return false;
    }
    state_ = State::Playing;
    songName = std::move(request_->name);
    endTime = request_->seconds;
    request_.reset();
    return true;
}

bool SidPlayer::KeepPlaying() {
    std::lock_guard<std::mutex> hold(lock_);
    return state_ == State::Playing;
}

void SidPlayer::Play() {
    const sid2_config_t config = Configure();
    const bool loaded = LoadTune();
    endTime *= engine.timebase();
    // A tune that failed to load still opens and closes the driver.
    const bool opened = OpenDriver(config);
    // Each pass renders a quarter of a second; Write holds it to real time.
    while (loaded && opened && KeepPlaying()) {
        if (HoldWhilePaused()) {
            continue;  // a stop that ended the hold plays nothing more
        }
        engine.play(driver->currentBlock, format.blockSize);
        if (driver->Write() == nullptr) {
            WaitOutBlock();
        }
        if (engine.time() >= endTime) {
            timeReached.store(true, std::memory_order_release);
        }
    }
    EndPlayback();
}

// Makes the driver at the first playback and opens it in the engine's
// format; false when it failed to open.
bool SidPlayer::OpenDriver(const sid2_config_t& config) {
    if (!driver) {
        std::unique_ptr<AudioBase> made = makeDriver_();
        std::lock_guard<std::mutex> hold(lock_);
        driver = std::move(made);
    }
    format.sampleRate = config.frequency;
    format.precision = static_cast<uint32_t>(config.precision);
    format.channels = 1;  // mono playback
    format.blockSize = 0;
    driver->Open(format);
    return driver->currentBlock != nullptr;
}

// A failed Write returns at once and the loop goes on into the same block;
// waiting out the time the block would have played keeps the loop at real
// time rather than spinning on a core. Stop ends the wait.
void SidPlayer::WaitOutBlock() {
    const uint64_t bytesPerSecond =
        std::max<uint64_t>(uint64_t{format.sampleRate} * format.channels * (format.precision / 8), 1);
    const auto block = std::chrono::microseconds(uint64_t{format.blockSize} * 1000000 / bytesPerSecond);
    std::unique_lock<std::mutex> hold(lock_);
    changed_.wait_for(hold, block, [this] { return state_ != State::Playing; });
}

// While paused: the output drops what it holds queued, and the worker sleeps,
// waking for nothing else, until it may go on or must stop. The engine is
// left where it was and renders on from there. True when it held.
bool SidPlayer::HoldWhilePaused() {
    std::unique_lock<std::mutex> hold(lock_);
    if (!paused_) {
        return false;
    }
    hold.unlock();
    driver->Reset();
    hold.lock();
    changed_.wait(hold, [this] { return !paused_ || state_ != State::Playing; });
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

// False for an unknown name or bytes that are no tune: the playback then
// ends before it plays a sound.
bool SidPlayer::LoadTune() {
    const ResourceBlock bytes = findTune_(songName);
    const bool read = tune.read(bytes.data(), static_cast<uint_least32_t>(bytes.size()));
    tune.selectSong(0);
    engine.load(&tune);
    return read;
}

void SidPlayer::EndPlayback() {
    engine.stop();
    engine.load(nullptr);
    driver->Close();
    {
        std::lock_guard<std::mutex> hold(lock_);
        state_ = state_ == State::Stopping ? State::Parked : State::Idle;
    }
    changed_.notify_all();
}

}  // namespace yb
