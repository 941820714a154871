// Signal-processing building blocks for the carol's synthesiser. All of
// them are deterministic; noise comes from a seeded xorshift generator.
#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace mp3gen {

inline constexpr double kRate = 44100.0;
inline constexpr double kTwoPi = 2.0 * std::numbers::pi;

inline double midiHz(double midi)
{
    return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0);
}

class Rng {
public:
    explicit Rng(std::uint32_t seed) : state_(seed ? seed : 1) {}
    // Uniform in [-1, 1).
    double next()
    {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<double>(state_) / 2147483648.0 - 1.0;
    }

private:
    std::uint32_t state_;
};

// RBJ biquad, direct form I.
class Biquad {
public:
    static Biquad lowPass(double hz, double q);
    static Biquad bandPass(double hz, double q);
    static Biquad highPass(double hz, double q);
    double operator()(double x);

private:
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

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
