// The process's one sound output: 44,100 Hz, signed 16-bit, stereo, exactly.
//
// The window makes the one output of the run and hands it to every player,
// which holds it from its construction on. The device opens when a source is
// first attached and stays open while any holder lives, so that a switch of tunes closes no device: the old source is
// detached, then the new one attached. At most one source feeds the device
// at a time, and each attach or detach drops the sound the device still held
// queued, so two tunes never sound together and a new one is heard at once.
//
// The device is a stream of the user's sound server (PulseAudio or
// PipeWire); where none answers, or where SDL_AUDIODRIVER names another,
// SDL's choice of driver. It pulls from the attached source on a thread of
// its own; while none is attached it plays silence. Attach and Detach may be
// called from any thread, and never wait on the sound server: a thread of
// the output's own opens the device, each try within a time limit, and
// opens it again when it is lost (the server restarted, say), so that the
// attached source is heard again by itself, faded in from silence.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace yb {

class SoundSource {
public:
    virtual ~SoundSource() = default;

    // Fills `frameCount` interleaved left/right frames. Runs on the device's
    // thread: it must not block, and it must fill every frame (silence is 0).
    virtual void FillFrames(int16_t* frames, std::size_t frameCount) noexcept = 0;
};

class SoundDevice;

// YB-DEPART(one-output): one output for the run, a libpulse stream where a server answers
class SoundOutput {
public:
    static constexpr int kRate = 44100;  // frames per second
    static constexpr int kChannels = 2;  // left, right

    // Opens no device yet: the first Attach asks for one. Closed when the
    // last holder lets go.
    SoundOutput();
    ~SoundOutput();
    SoundOutput(const SoundOutput&) = delete;
    SoundOutput& operator=(const SoundOutput&) = delete;

    // Detaches whatever source is attached, then makes the device pull from
    // `source`, which must stay alive until it is detached. Where no device
    // is open (none yet, or the one open was lost), the output's thread
    // looks for one, and the source is heard once a device opens. Only the
    // first Attach waits, for the first look (kFirstLookWait at most), and
    // is false, with nothing attached, when that look found no sound output
    // at all; the reason goes to stderr.
    bool Attach(SoundSource& source);

    // Detaches `source` if it is attached: once this returns, no pull of it
    // runs and none follows.
    void Detach(SoundSource& source);

    // Runs `begin`, in which `source` begins to play, while no pull runs;
    // then, if `source` is attached, drops the sound the device holds
    // queued, so that the play is heard at once and from its first frame
    // rather than behind the silence the source gave while it had nothing.
    void Restart(SoundSource& source, const std::function<void()>& begin);

    // How long the first Attach waits for the first look at the sound system.
    static constexpr std::chrono::milliseconds kFirstLookWait{500};

    // What the sound server shows for the stream (mixers, pactl): the
    // title that plays now. Kept for devices opened later.
    void SetMediaName(const std::string& name);

    // The stream's volume at the sound server, 0 (silent) to 1 (the
    // server's 100 %), as its mixers show it; kept for devices opened
    // later. Until it is first set, the server chooses (it may restore what
    // the user last gave the disk). SDL's drivers leave the sound as it is.
    void SetVolume(double volume);

    // Times since the output was made that the device's thread was not run
    // in time (a machine too busy for it) and the sound server ran out of
    // sound: it played silence, or the device gave it a fresh queue, faded
    // in, after the sound it had held was played out. 0 where the device
    // cannot tell (SDL's drivers).
    uint64_t Stalls();

private:
    // The output's thread: opens the device while a source waits for one,
    // and drops it when it is lost.
    void Keep();
    // With lock_ held: looks for a device, unlocking while it tries.
    void Look(std::unique_lock<std::mutex>& hold);
    // With lock_ held: takes a lost device out; it is destroyed unlocked.
    void DropLost(std::unique_lock<std::mutex>& hold);

    std::mutex lock_;  // everything below; never held while a device opens or closes
    std::condition_variable changed_;
    std::unique_ptr<SoundDevice> device_;
    std::string mediaName_;          // under lock_
    double volume_ = -1;             // under lock_; below 0 until set
    SoundSource* source_ = nullptr;  // attached, whether a device pulls from it yet or not
    bool heard_ = false;             // a device has pulled from source_
    bool hadServer_ = false;         // a sound server's stream was open once
    bool lookNow_ = false;           // Attach asks for a look
    bool firstAttach_ = false;       // an Attach has waited for the first look
    bool looking_ = false;
    unsigned looks_ = 0;       // looks finished
    uint64_t lostStalls_ = 0;  // Stalls of the devices that were lost
    bool quit_ = false;
    bool saidSilent_ = false;          // the output's thread: told stderr it found none
    std::atomic<bool> cancel_{false};  // ends a look in progress, at destruction
    std::thread keeper_;
};

}  // namespace yb
