// Signal-processing blocks shared by the sample generators. All of them are
// deterministic; noise comes from a seeded xorshift generator.
#pragma once

#include <cstdint>
#include <numbers>

namespace synth {

inline constexpr double kTwoPi = 2.0 * std::numbers::pi;

class Rng {
public:
    explicit Rng(std::uint32_t seed) : state_(seed ? seed : 1) {}
    // Uniform in [-1, 1).
    double next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<double>(state_) / 2147483648.0 - 1.0;
    }

private:
    std::uint32_t state_;
};

// RBJ biquad, direct form I, for a signal sampled at `rate` Hz.
class Biquad {
public:
    static Biquad lowPass(double hz, double q, double rate);
    static Biquad bandPass(double hz, double q, double rate);
    static Biquad highPass(double hz, double q, double rate);
    double operator()(double x);

private:
    // The RBJ terms of the corner (or centre) frequency: alpha and cos(w0).
    struct Corner {
        double alpha, cosw;
    };
    static Corner corner(double hz, double q, double rate);
    // The three kinds share their poles; `b0`..`b2` are the zeros before
    // they are divided by a0.
    Biquad(const Corner& c, double b0, double b1, double b2);

    double b0_, b1_, b2_, a1_, a2_;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

}  // namespace synth
