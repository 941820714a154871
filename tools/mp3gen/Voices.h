// The instruments of the carol. Each renders one note into a stereo
// buffer of its own, which the mixer places at the note's start.
#pragma once

#include "tools/mp3gen/Dsp.h"

#include <cstdint>

namespace mp3gen {

enum class Voice {
    Celesta,
    Glockenspiel,
    StringPad,
    StringLead,
    Flute,
    Bass,
    SleighBells,
    Kick,
    Triangle,
    Shaker,
};

struct Event {
    Voice voice = Voice::Celesta;
    double start = 0.0;   // seconds
    double length = 0.0;  // seconds the key is held
    int midi = 60;
    double velocity = 1.0;
    double pan = 0.0;  // -1 left .. 1 right
    std::uint32_t seed = 1;
};

Stereo renderVoice(const Event& e);

// How much of each voice goes to the reverb.
double reverbSend(Voice v);

}  // namespace mp3gen
