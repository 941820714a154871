// The SID player thread: plays one PSID tune at a time from the embedded
// resources, emulated by libsidplay2 with reSID, through a sound driver.
//
// The owner (user-interface thread) starts a tune with StartSong and Resume,
// and ends it with Stop before it starts another tune or destroys the
// player. The worker waits for a start request, plays the tune block by
// block until Stop, closes the driver and waits again. A parked worker
// takes no request and does nothing at all.
#pragma once

#include <sidplay/SidTune.h>
#include <sidplay/sidplay2.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>

#include "assets/Resources.h"
#include "playback/AudioBase.h"

class ReSIDBuilder;

namespace yb {

class SidPlayer {
public:
    using DriverFactory = std::function<std::unique_ptr<AudioBase>()>;
    using TuneLookup = std::function<ResourceBlock(std::string_view name)>;

    // The worker is parked; the first Resume starts its thread.
    // `makeDriver` makes the sound output once, at the first playback;
    // `findTune` finds a tune's bytes by name, which stay valid for good.
    explicit SidPlayer(DriverFactory makeDriver, TuneLookup findTune = &FindResource);
    // Stops any playback, then ends and joins the worker.
    ~SidPlayer();
    SidPlayer(const SidPlayer&) = delete;
    SidPlayer& operator=(const SidPlayer&) = delete;

    // Hands over the resource name and the length in seconds; the worker
    // takes the request once it is not parked.
    void StartSong(const std::string& name, uint32_t seconds);
    // Lets a parked worker take a start request.
    void Resume();
    // Ends the playback, if one runs, and parks the worker; returns once the
    // worker has closed its sound output. The driver's Interrupt ends any
    // wait for the output, so this takes at most the block in hand, a
    // quarter of a second, whatever the output does. A start request not
    // yet taken is dropped: it is never taken afterwards.
    void Stop();

    // From the taking of a start request until its playback has closed the driver.
    bool IsPlaying();
    bool Parked();

    // Holds the playback where it is, silent: the worker drops the sound its
    // output holds queued and sleeps until Continue or Stop. Returns at
    // once; the sound ends once the worker has finished the block it writes
    // (a quarter of a second at most). StartSong lets go of a hold; a pause
    // after it holds the new tune before its first block.
    void Pause();
    void Continue();

    // Whether the play time has passed the length handed to StartSong.
    bool TimeReached() const { return timeReached.load(std::memory_order_acquire); }
    // The emulation builder, null before the first playback. Ask while idle.
    const ReSIDBuilder* Builder() const { return builder.get(); }

private:
    // YB-DEPART(sid-waits): the worker parks and stops on a condition variable
    // Parked: takes no request. Idle: waits for one. Playing: from taking a
    // request until the driver is closed. Stopping: Stop waits for the
    // playback to end, and then the worker parks.
    enum class State { Parked, Idle, Playing, Stopping };
    struct Request {
        std::string name;
        uint32_t seconds;
    };

    void Run(std::stop_token quit);
    bool TakeStartRequest(std::stop_token quit);
    bool KeepPlaying();
    void Play();
    sid2_config_t Configure();
    bool LoadTune();
    bool OpenDriver(const sid2_config_t& config);
    void WaitOutBlock();
    bool HoldWhilePaused();
    void EndPlayback();

    // Used by the worker alone while a playback runs.
    SidTune tune;
    sidplay2 engine;
    std::unique_ptr<ReSIDBuilder> builder;
    std::unique_ptr<AudioBase> driver;  // set by the worker under lock_, so that Stop can interrupt it
    AudioFormat format;
    std::string songName;  // the taken request's
    uint32_t endTime = 0;  // engine time units

    std::atomic<bool> timeReached{false};
    DriverFactory makeDriver_;
    TuneLookup findTune_;

    std::mutex lock_;  // guards the three below and `driver` being set
    std::condition_variable_any changed_;
    State state_ = State::Parked;
    std::optional<Request> request_;  // the start request not yet taken
    bool paused_ = false;

    std::jthread worker_;  // last: it ends before the members it uses
};

}  // namespace yb
