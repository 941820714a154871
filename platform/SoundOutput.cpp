#include "platform/SoundOutput.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/private/SoundDevice.h"

namespace yb {
namespace {

// The sound server first, unless SDL_AUDIODRIVER asks for another driver;
// then SDL's own choice. With neither, says once per run that the disk plays
// without sound, and why; later opens look for the server alone, since
// SDL's drivers would only repeat their complaints (a driver that
// SDL_AUDIODRIVER names is tried every time).
std::unique_ptr<SoundDevice> OpenDevice() {
    static std::atomic<bool> silent{false};
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    std::string why;
    std::unique_ptr<SoundDevice> device;
    const bool server = driver == nullptr || *driver == '\0' || std::strcmp(driver, "pulseaudio") == 0;
    if (server) {
        device = OpenPulseDevice(why);
    }
    if (!device && !(server && silent.load())) {
        std::string sdlWhy;
        device = OpenSdlDevice(sdlWhy);
        why = why.empty() ? sdlWhy : why + "; " + sdlWhy;
        if (!device && !silent.exchange(true)) {
            std::fprintf(stderr, "yulebox: no sound output (%s); the disk plays silently\n", why.c_str());
        }
    }
    return device;
}

}  // namespace

SoundOutput::SoundOutput() = default;
SoundOutput::~SoundOutput() = default;

std::shared_ptr<SoundOutput> SoundOutput::Shared() {
    static std::mutex made;
    static std::weak_ptr<SoundOutput> shared;
    std::lock_guard<std::mutex> hold(made);
    std::shared_ptr<SoundOutput> output = shared.lock();
    if (!output) {
        output.reset(new SoundOutput());
        shared = output;
    }
    return output;
}

bool SoundOutput::Attach(SoundSource& source) {
    std::lock_guard<std::mutex> hold(lock_);
    if (device_ && device_->Lost()) {
        device_.reset();  // the next open looks for a sound system afresh
    }
    if (!device_) {
        device_ = OpenDevice();
        if (device_) {
            device_->SetMediaName(mediaName_);
        }
    }
    if (device_) {
        device_->Attach(source);
    }
    return device_ != nullptr;
}

void SoundOutput::Detach(SoundSource& source) {
    std::lock_guard<std::mutex> hold(lock_);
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

bool SoundOutput::Lost() const {
    std::lock_guard<std::mutex> hold(lock_);
    return device_ && device_->Lost();
}

void SoundOutput::SetMediaName(const std::string& name) {
    std::lock_guard<std::mutex> hold(lock_);
    mediaName_ = name;
    if (device_) {
        device_->SetMediaName(name);
    }
}

}  // namespace yb
