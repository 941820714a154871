// The SID player thread: plays one PSID tune at a time from the embedded
// resources, emulated by libsidplay2 with reSID, through a sound driver.
//
// The owner (user-interface thread) starts a tune with StartSong and Resume,
// and stops it with
//     StopAndWait();
//     if (!Suspended()) Suspend();
// before it starts another tune or destroys the player. The worker waits
// for a start request, plays the tune block by block until a stop request,
// closes the driver and waits again. A suspended worker is parked on a
// condition variable and does nothing at all.
#pragma once

#include <sidplay/SidTune.h>
#include <sidplay/sidplay2.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "assets/Resources.h"
#include "platform/Thread.h"
#include "playback/AudioBase.h"

class ReSIDBuilder;

namespace yb {

class SidPlayer : public TThread {
public:
    using DriverFactory = std::function<std::unique_ptr<AudioBase>()>;
    using TuneLookup = std::function<ResourceBlock(std::string_view name)>;

    // The thread is created suspended; the first Resume starts it.
    // `makeDriver` makes the sound output once, at the first playback;
    // `findTune` finds a tune's bytes by name, which stay valid for good.
    explicit SidPlayer(DriverFactory makeDriver, TuneLookup findTune = &FindResource);
    ~SidPlayer() override;

    // Hands over the resource name and the length and raises the request.
    void StartSong(const std::string& name, uint32_t seconds);
    void RequestStop();
    // From the taking of a start request until its playback has closed the driver.
    bool IsPlaying();
    // Returns once IsPlaying() is false.
    void WaitUntilIdle();
    // If a playback runs: RequestStop(), then WaitUntilIdle(). Returns once
    // the worker has closed its sound output.
    void StopAndWait();

    // Lets the worker take a start request.
    void Resume();
    // Parks the worker where it waits for a start request; a pending request
    // stays untaken. A playback that runs all the same (taken after the
    // owner last saw IsPlaying() false) is stopped, and Suspend returns
    // once it has closed the driver.
    void Suspend();
    bool Suspended();

    // Holds the playback where it is, silent: the worker drops the sound its
    // output holds queued and sleeps until Continue or a stop request.
    // Returns at once; the sound ends once the worker has finished the block
    // it writes (a quarter of a second at most). StartSong lets go of a
    // hold; a pause after it holds the new tune before its first block.
    void Pause();
    void Continue();

    // Whether the play time has passed the length handed to StartSong.
    bool TimeReached() const { return timeReached.load(std::memory_order_acquire); }
    // The emulation builder, null before the first playback. Ask while idle.
    const ReSIDBuilder* Builder() const { return builder.get(); }

protected:
    void Execute() override;

private:
    bool TakeStartRequest();
    void RaiseStop();
    void Play();
    sid2_config_t Configure();
    void LoadTune();
    void WaitOutBlock();
    bool HoldWhilePaused();
    void EndPlayback();

    SidTune tune;
    sidplay2 engine;
    std::unique_ptr<ReSIDBuilder> builder;
    std::unique_ptr<AudioBase> driver;  // set by the worker under stateLock_
    AudioFormat format;
    std::atomic<bool> idle{true};
    std::atomic<bool> stopRequested{true};
    std::atomic<bool> startRequested{false};
    std::string songName;              // written before startRequested is raised
    std::atomic<uint32_t> endTime{0};  // seconds, then engine time units while playing
    std::atomic<bool> timeReached{false};

    DriverFactory makeDriver_;
    TuneLookup findTune_;
    // Makes taking a start request one step with respect to RequestStop,
    // IsPlaying and Suspend; the worker parks on stateChanged_.
    std::mutex stateLock_;
    std::condition_variable stateChanged_;
    bool suspended_ = true;
    bool paused_ = false;
};

}  // namespace yb
