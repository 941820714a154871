// Small signal-processing helpers for synthesising samples, beside the
// filters and noise shared with mp3gen. Everything is deterministic.
#pragma once

#include "tools/synth/Dsp.h"

#include <cstdint>
#include <vector>

namespace xmgen::dsp {

using synth::Biquad;
using synth::kTwoPi;
using synth::Rng;

// A sum of exponentially decaying sine partials.
struct Partial {
    double ratio;  // of the fundamental
    double level;
    double decay;  // seconds to fall to 1/e
};

void addPartials(std::vector<double>& out, double rate, double hz, const std::vector<Partial>& partials);

// Multiplies the first `attack` seconds by a rising ramp and the last
// `release` seconds by a falling one, so the sample starts and ends at zero.
void shapeEnds(std::vector<double>& x, double rate, double attack, double release);

// Scales to a peak of `peak` (of full scale) and rounds to 16 bits.
std::vector<std::int16_t> toPcm(const std::vector<double>& x, double peak = 0.98);

}  // namespace xmgen::dsp
