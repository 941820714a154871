// A bare libsidplay2 render of a tune, configured the way the disk plays
// its tunes: 44,100 Hz, 16-bit signed little-endian mono, PAL, one reSID
// 6581 with the filter on, the tune's own clock and model where it names them.
//
// libsidplay2 draws each load's power-on delay from the C library's rand()
// and the wall clock, so two renders match sample for sample only from the
// same seed and within the same second: this one seeds rand() with `seed`
// right before it first configures and loads. A `powerOnDelay` from 0 to
// SID2_MAX_POWER_ON_DELAY (in C64 cycles) fixes the delay instead.
#pragma once

#include <sidplay/SidTune.h>
#include <sidplay/builders/resid.h>
#include <sidplay/sidplay2.h>

#include <cstdlib>
#include <span>

namespace yb::test {

class DirectRender {
public:
    DirectRender(std::span<const unsigned char> psid, unsigned seed, int powerOnDelay = -1)
        : psid_(psid), builder_("ReSID"), tune_(nullptr, nullptr, false), powerOnDelay_(powerOnDelay) {
        builder_.create(1);
        std::srand(seed);
        Start();
    }
    ~DirectRender() { Stop(); }
    DirectRender(const DirectRender&) = delete;
    DirectRender& operator=(const DirectRender&) = delete;

    // Configures the engine and loads the tune from its beginning.
    void Start() {
        sid2_config_t config = engine_.config();
        config.clockDefault = SID2_CLOCK_PAL;
        config.clockSpeed = SID2_CLOCK_PAL;
        config.forceDualSids = false;
        config.frequency = 44100;
        config.optimisation = 0;
        config.playback = sid2_mono;
        config.precision = 16;
        config.sidDefault = SID2_MOS6581;
        config.sidEmulation = &builder_;
        config.sidModel = SID2_MODEL_CORRECT;
        if (powerOnDelay_ >= 0) {
            config.powerOnDelay = static_cast<uint_least16_t>(powerOnDelay_);
        }
        config.sampleFormat = SID2_LITTLE_SIGNED;
        builder_.filter(true);
        builder_.sampling(44100);
        engine_.config(config);
        ok_ = tune_.read(psid_.data(), static_cast<uint_least32_t>(psid_.size()));
        tune_.selectSong(0);
        engine_.load(&tune_);
    }
    void Stop() {
        engine_.stop();
        engine_.load(nullptr);
    }

    bool Loaded() const { return ok_; }
    void Render(unsigned char* out, uint_least32_t bytes) { engine_.play(out, bytes); }

private:
    std::span<const unsigned char> psid_;
    ReSIDBuilder builder_;  // outlives the engine, which holds its emulation
    SidTune tune_;
    sidplay2 engine_;
    int powerOnDelay_;
    bool ok_ = false;
};

}  // namespace yb::test
