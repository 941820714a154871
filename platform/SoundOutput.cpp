#include "SoundOutput.h"

#include <SDL.h>

#include <atomic>
#include <cstdio>
#include <cstring>

namespace yb {
namespace {

constexpr int kFrameBytes = SoundOutput::kChannels * static_cast<int>(sizeof(int16_t));

// Says once per run that the disk plays without sound, and why.
void ReportNoOutput(const char* why) {
    static std::atomic<bool> said{false};
    if (!said.exchange(true)) {
        std::fprintf(stderr, "yulebox: no sound output (%s); the disk plays silently\n", why);
    }
}

}  // namespace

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

SoundOutput::~SoundOutput() {
    std::lock_guard<std::mutex> hold(lock_);
    CloseDevice();
}

bool SoundOutput::Attach(SoundSource& source) {
    std::lock_guard<std::mutex> hold(lock_);
    if (device_ != 0 && SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_STOPPED) {
        CloseDevice();  // lost: the next open looks for a sound system afresh
    }
    if (device_ == 0 && !OpenDevice()) {
        return false;
    }
    SDL_LockAudioDevice(device_);
    source_ = &source;
    SDL_UnlockAudioDevice(device_);
    return true;
}

void SoundOutput::Detach(SoundSource& source) {
    std::lock_guard<std::mutex> hold(lock_);
    if (device_ == 0) {
        source_ = nullptr;
        return;
    }
    // SDL's device lock is held around every pull: once we hold it, the
    // pull in progress has ended.
    SDL_LockAudioDevice(device_);
    if (source_ == &source) {
        source_ = nullptr;
    }
    SDL_UnlockAudioDevice(device_);
}

bool SoundOutput::Lost() const {
    std::lock_guard<std::mutex> hold(lock_);
    return device_ != 0 && SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_STOPPED;
}

bool SoundOutput::OpenDevice() {
    // The open device holds a reference on SDL's audio subsystem, so the
    // subsystem lives exactly as long as the device.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        ReportNoOutput(SDL_GetError());
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = kRate;
    want.format = AUDIO_S16SYS;
    want.channels = kChannels;
    want.samples = kBufferFrames;
    want.callback = Pull;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No allowed changes: SDL converts to whatever the hardware takes, and
    // the sources always see the format above.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        ReportNoOutput(SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    source_ = nullptr;
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void SoundOutput::CloseDevice() {
    if (device_ == 0) {
        return;
    }
    SDL_CloseAudioDevice(device_);
    device_ = 0;
    source_ = nullptr;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// SDL's audio thread, with SDL's device lock held.
void SoundOutput::Pull(void* self, unsigned char* stream, int len) {
    SoundSource* source = static_cast<SoundOutput*>(self)->source_;
    if (source == nullptr) {
        std::memset(stream, 0, static_cast<std::size_t>(len));
        return;
    }
    source->FillFrames(reinterpret_cast<int16_t*>(stream), static_cast<std::size_t>(len / kFrameBytes));
}

}  // namespace yb
