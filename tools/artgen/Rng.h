// A small pseudo-random generator with a fixed algorithm, so that every run
// scatters the stars and the snow the same way on every machine.
#pragma once

#include <cstdint>

namespace artgen {

class Rng {
public:
    explicit Rng(std::uint32_t seed) : state_(seed ? seed : 1u) {}

    std::uint32_t next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }

    // Uniform in [low, high).
    double uniform(double low, double high) { return low + (high - low) * (next() >> 8) / 16777216.0; }

    // Uniform integer in [low, high].
    int between(int low, int high) {
        return low + static_cast<int>(next() % static_cast<std::uint32_t>(high - low + 1));
    }

private:
    std::uint32_t state_;
};

}  // namespace artgen
