// Signal-processing building blocks for the carol's synthesiser, beside the
// filters and noise it shares with xmgen. All of them are deterministic.
#pragma once

#include "tools/synth/Dsp.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace mp3gen {

using synth::Biquad;
using synth::kTwoPi;
using synth::Rng;

inline constexpr double kRate = 44100.0;

inline double midiHz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

// A band-limited sawtooth (PolyBLEP) with its own phase.
class Saw {
public:
    explicit Saw(double phase) : phase_(phase) {}
    double next(double hz);

private:
    double phase_;
};

// Two stereo channels of equal length.
struct Stereo {
    std::vector<double> left, right;
    explicit Stereo(std::size_t frames = 0) : left(frames, 0.0), right(frames, 0.0) {}
    std::size_t frames() const { return left.size(); }
};

// Equal-power gains for `pan` in -1 (left) .. 1 (right).
struct PanGains {
    double left, right;
};
PanGains panGains(double pan);

}  // namespace mp3gen
