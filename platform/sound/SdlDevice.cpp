// The device on SDL's own choice of driver: where no sound server runs, and
// wherever SDL_AUDIODRIVER names a driver.
#include <SDL.h>

#include <cstring>

#include "SoundDevice.h"

namespace yb {
namespace {

constexpr int kFrameBytes = SoundOutput::kChannels * static_cast<int>(sizeof(int16_t));

// Frames per pull (about 23 ms). SDL can drop no sound it has taken, so a
// new tune is heard behind about two pulls; larger ones would make every
// switch of tunes that much later.
constexpr Uint16 kBufferFrames = 1024;

class SdlDevice final : public SoundDevice {
public:
    // Holds a reference on SDL's audio subsystem for its life; Ok() tells
    // whether the device opened.
    explicit SdlDevice(std::string& why);
    ~SdlDevice() override;
    bool Ok() const { return device_ != 0; }

    void Attach(SoundSource& source) override { Swap(&source, nullptr); }
    void Resume(SoundSource& source) override {
        SDL_LockAudioDevice(device_);
        source_ = &source;
        fade_.Start();
        SDL_UnlockAudioDevice(device_);
    }
    void Detach(SoundSource& source) override { Swap(nullptr, &source); }
    // SDL can drop nothing it has taken.
    void Restart(SoundSource&, const std::function<void()>& begin) override {
        SDL_LockAudioDevice(device_);
        begin();
        SDL_UnlockAudioDevice(device_);
    }
    bool Lost() const override { return SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_STOPPED; }

private:
    static void Pull(void* self, Uint8* stream, int len);
    void Swap(SoundSource* to, SoundSource* from);

    bool subsystem_ = false;
    SDL_AudioDeviceID device_ = 0;
    SoundSource* source_ = nullptr;  // written under SDL's device lock
    FadeIn fade_;                    // under SDL's device lock
};

SdlDevice::SdlDevice(std::string& why) {
    subsystem_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (!subsystem_) {
        why = SDL_GetError();
        return;
    }
    SDL_AudioSpec want{};
    want.freq = SoundOutput::kRate;
    want.format = AUDIO_S16SYS;
    want.channels = SoundOutput::kChannels;
    want.samples = kBufferFrames;
    want.callback = Pull;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No allowed changes: SDL converts to whatever the hardware takes, and
    // the sources always see the format above.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        why = SDL_GetError();
        return;
    }
    SDL_PauseAudioDevice(device_, 0);
}

SdlDevice::~SdlDevice() {
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);
    }
    if (subsystem_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

// Sets the source to `to` if it is `from`, or whatever it is when `from` is
// null. SDL holds its device lock around every pull: once we hold it, no
// pull runs.
void SdlDevice::Swap(SoundSource* to, SoundSource* from) {
    SDL_LockAudioDevice(device_);
    if (from == nullptr || source_ == from) {
        source_ = to;
    }
    SDL_UnlockAudioDevice(device_);
}

// SDL's audio thread, with SDL's device lock held.
void SdlDevice::Pull(void* self, Uint8* stream, int len) {
    auto* device = static_cast<SdlDevice*>(self);
    if (device->source_ == nullptr) {
        std::memset(stream, 0, static_cast<std::size_t>(len));
        return;
    }
    auto* frames = reinterpret_cast<int16_t*>(stream);
    const auto count = static_cast<std::size_t>(len / kFrameBytes);
    device->source_->FillFrames(frames, count);
    device->fade_.Apply(frames, count);
}

}  // namespace

std::unique_ptr<SoundDevice> OpenSdlDevice(std::string& why) {
    auto device = std::make_unique<SdlDevice>(why);
    if (!device->Ok()) {
        return nullptr;
    }
    return device;
}

}  // namespace yb
