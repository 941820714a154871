#include "platform/SoundOutput.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "SoundDevice.h"
#include "platform/Thread.h"

namespace yb {
namespace {

using Clock = std::chrono::steady_clock;

// A try to open the device gives up after kLookLimit (a sound server that
// took the connection and then says nothing: stopped, or hung). While a
// source waits for a device, the output looks again every kLookAgain; while
// a device is open, it looks every kLossCheck whether it was lost.
constexpr std::chrono::milliseconds kLookLimit{2000};
constexpr std::chrono::milliseconds kLookAgain{500};
constexpr std::chrono::milliseconds kLossCheck{250};

struct Found {
    std::unique_ptr<SoundDevice> device;
    bool server = false;  // a stream of the sound server
};

// The sound server first, unless SDL_AUDIODRIVER asks for another driver;
// then SDL's own choice, but not where the server is to come back (it took
// the connection and did not answer, or its stream was open before): SDL's
// pulseaudio driver and ALSA's pulse plugin would only wait on the same
// server, half a minute each. With neither, says once (`saidSilent`) that the
// disk plays without sound, and why; later looks try the server alone, since
// SDL's drivers would only repeat their complaints (a driver that
// SDL_AUDIODRIVER names is tried every time). The output's thread.
Found OpenDevice(const OpenLimit& limit, bool hadServer, bool& saidSilent) {
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    const bool server = driver == nullptr || *driver == '\0' || std::strcmp(driver, "pulseaudio") == 0;
    std::string why;
    bool noAnswer = false;
    Found found;
    if (server) {
        found.device = OpenPulseDevice(why, limit, noAnswer);
        found.server = found.device != nullptr;
    }
    if (!found.device && !(server && (noAnswer || hadServer || saidSilent))) {
        std::string sdlWhy;
        found.device = OpenSdlDevice(sdlWhy);
        why = why.empty() ? sdlWhy : why + "; " + sdlWhy;
    }
    if (!found.device && !limit.cancel->load() && !saidSilent) {
        saidSilent = true;
        std::fprintf(stderr, "yulebox: no sound output (%s); the disk plays silently until one opens\n", why.c_str());
    }
    return found;
}

}  // namespace

SoundOutput::SoundOutput() {
    keeper_ = std::thread([this] {
        Keep();
        ReleaseThreadData();
    });
}

SoundOutput::~SoundOutput() {
    {
        std::lock_guard<std::mutex> hold(lock_);
        quit_ = true;
    }
    cancel_.store(true);
    changed_.notify_all();
    keeper_.join();
}

bool SoundOutput::Attach(SoundSource& source) {
    std::unique_lock<std::mutex> hold(lock_);
    source_ = &source;
    // A device that was lost is left to the output's thread, which drops
    // it and looks for another.
    heard_ = device_ != nullptr && !device_->Lost();
    if (heard_) {
        device_->Attach(source);
        return true;
    }
    // A look in progress serves as well as a new one: it attaches the
    // source if it finds a device.
    lookNow_ = lookNow_ || !looking_;
    changed_.notify_all();
    if (!firstAttach_) {
        firstAttach_ = true;
        changed_.wait_for(hold, kFirstLookWait, [&] { return looks_ != 0 || quit_; });
        if (device_ == nullptr && looks_ != 0) {
            if (source_ == &source) {
                source_ = nullptr;
            }
            return false;
        }
    }
    return true;
}

void SoundOutput::Detach(SoundSource& source) {
    std::lock_guard<std::mutex> hold(lock_);
    if (source_ != &source) {
        return;
    }
    source_ = nullptr;
    heard_ = false;
    if (device_) {
        device_->Detach(source);
    }
}

void SoundOutput::Restart(SoundSource& source, const std::function<void()>& begin) {
    std::lock_guard<std::mutex> hold(lock_);
    if (device_) {
        device_->Restart(source, begin);
    } else {
        begin();
    }
}

// YB-DEPART(sound-back): opened and kept on a thread of its own, 2 s a try, back by itself
void SoundOutput::Keep() {
    std::unique_lock<std::mutex> hold(lock_);
    auto nextLook = Clock::now();
    while (!quit_) {
        DropLost(hold);
        if (!device_ && !quit_ && (lookNow_ || (source_ != nullptr && Clock::now() >= nextLook))) {
            Look(hold);
            nextLook = Clock::now() + kLookAgain;
        } else if (device_) {
            changed_.wait_for(hold, kLossCheck);
        } else if (source_ != nullptr) {
            changed_.wait_until(hold, nextLook);
        } else {
            changed_.wait(hold);
        }
    }
}

void SoundOutput::Look(std::unique_lock<std::mutex>& hold) {
    lookNow_ = false;
    looking_ = true;
    const bool hadServer = hadServer_;
    hold.unlock();
    Found found = OpenDevice(OpenLimit{Clock::now() + kLookLimit, &cancel_}, hadServer, saidSilent_);
    hold.lock();
    looking_ = false;
    ++looks_;
    if (found.device) {
        hadServer_ = hadServer_ || found.server;
        device_ = std::move(found.device);
        device_->SetMediaName(mediaName_);
        if (volume_ >= 0) {
            device_->SetVolume(volume_);
        }
        if (source_ != nullptr) {
            // A source heard before comes back mid-way: faded in.
            heard_ ? device_->Resume(*source_) : device_->Attach(*source_);
            heard_ = true;
        }
    }
    changed_.notify_all();
}

void SoundOutput::DropLost(std::unique_lock<std::mutex>& hold) {
    if (!device_ || !device_->Lost()) {
        return;
    }
    std::unique_ptr<SoundDevice> lost = std::move(device_);
    lostStalls_ += lost->Stalls();
    if (source_ != nullptr) {
        lost->Detach(*source_);
    }
    hold.unlock();
    lost.reset();
    hold.lock();
}

void SoundOutput::SetMediaName(const std::string& name) {
    std::lock_guard<std::mutex> hold(lock_);
    mediaName_ = name;
    if (device_) {
        device_->SetMediaName(name);
    }
}

void SoundOutput::SetVolume(double volume) {
    std::lock_guard<std::mutex> hold(lock_);
    volume_ = volume;
    if (device_) {
        device_->SetVolume(volume);
    }
}

uint64_t SoundOutput::Stalls() {
    std::lock_guard<std::mutex> hold(lock_);
    return lostStalls_ + (device_ ? device_->Stalls() : 0);
}

}  // namespace yb
