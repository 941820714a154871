#include "SoundOutput.h"

#include <SDL.h>

namespace yb {
namespace {

void Pull(void* userdata, Uint8* stream, int len) {
    constexpr int kFrameBytes = SoundOutput::kChannels * static_cast<int>(sizeof(int16_t));
    static_cast<SoundSource*>(userdata)->FillFrames(reinterpret_cast<int16_t*>(stream),
                                                    static_cast<std::size_t>(len / kFrameBytes));
}

}  // namespace

std::unique_ptr<SoundOutput> SoundOutput::Open(SoundSource& source) {
    // Every output holds its own reference on SDL's audio subsystem, so the
    // subsystem lives exactly as long as some output is open.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return nullptr;
    }
    SDL_AudioSpec want{};
    want.freq = kRate;
    want.format = AUDIO_S16SYS;
    want.channels = kChannels;
    want.samples = kBufferFrames;
    want.callback = Pull;
    want.userdata = &source;
    SDL_AudioSpec have{};
    // No allowed changes: SDL converts to whatever the hardware takes, and
    // the source always sees the format above.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    SDL_PauseAudioDevice(device, 0);
    return std::unique_ptr<SoundOutput>(new SoundOutput(device));
}

SoundOutput::~SoundOutput() {
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace yb
