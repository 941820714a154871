/*
 * Renders a PSID image held in memory to signed 16-bit mono samples, with a fresh engine for each
 * call. The tune is loaded first, then the SID emulation is built and handed to the engine, voices
 * are muted, and only then is sound played. A failed check at any step gives an empty vector, so a
 * short render is never returned.
 */
#include "tests/assets/SidRender.h"

#include <sidplay/builders/resid.h>
#include <sidplay/sidplay2.h>

namespace sidtunes {
namespace {

// reSID builder that can silence single voices of the SID it built.
class MutingBuilder : public ReSIDBuilder {
public:
    MutingBuilder() : ReSIDBuilder("sidtunes test") {}

    void mute(unsigned voices) {
        for (sidemu* sid : sidobjs) {
            for (std::uint8_t voice = 0; voice < 3; ++voice) {
                if (voices & (1u << voice)) {
                    sid->voice(voice, 0, true);
                }
            }
        }
    }
};

}  // namespace

std::vector<std::int16_t> renderTune(const std::vector<std::uint8_t>& psid, int seconds, unsigned mutedVoices) {
    SidTune tune(psid.data(), static_cast<uint_least32_t>(psid.size()));
    if (!tune || !tune.selectSong(1)) {
        return {};
    }
    // Declared before the engine and so destroyed after it: the engine's configuration holds a
    // plain pointer to it.
    MutingBuilder builder;
    builder.create(1);
    builder.filter(true);
    builder.sampling(kSampleRate);
    sidplay2 engine;
    if (engine.load(&tune) < 0) {
        return {};
    }
    sid2_config_t config = engine.config();
    config.frequency = kSampleRate;
    config.precision = 16;
    config.playback = sid2_mono;
    config.sampleFormat = SID2_LITTLE_SIGNED;
    config.sidEmulation = &builder;
    if (engine.config(config) < 0) {
        return {};
    }
    builder.mute(mutedVoices);
    std::vector<std::int16_t> samples(static_cast<std::size_t>(kSampleRate) * seconds);
    // play() counts bytes, not samples: one second is 44100 samples or 88200 bytes.
    const auto bytes = static_cast<uint_least32_t>(samples.size() * sizeof(std::int16_t));
    if (engine.play(samples.data(), bytes) != bytes) {
        return {};
    }
    return samples;
}

}  // namespace sidtunes
