// Small signal-processing helpers for synthesising samples. Everything is
// deterministic: the noise source is a seeded xorshift generator.
#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace xmgen::dsp {

inline constexpr double kTwoPi = 2.0 * std::numbers::pi;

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

// RBJ biquad in direct form I.
class Biquad {
public:
    static Biquad bandPass(double hz, double q, double rate);
    static Biquad lowPass(double hz, double q, double rate);
    static Biquad highPass(double hz, double q, double rate);
    double operator()(double x);

private:
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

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
