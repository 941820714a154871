#include "tools/mp3gen/Dsp.h"

namespace mp3gen {

// The naive ramp minus a polynomial step correction around each wrap,
// which removes most of the aliasing of the jump.
double Saw::next(double hz) {
    const double dt = hz / kRate;
    phase_ += dt;
    if (phase_ >= 1.0) {
        phase_ -= 1.0;
    }
    double y = 2.0 * phase_ - 1.0;
    if (phase_ < dt) {
        const double t = phase_ / dt;
        y -= t + t - t * t - 1.0;
    } else if (phase_ > 1.0 - dt) {
        const double t = (phase_ - 1.0) / dt;
        y -= t * t + t + t + 1.0;
    }
    return y;
}

PanGains panGains(double pan) {
    const double angle = (pan + 1.0) * std::numbers::pi / 4.0;
    return {std::cos(angle), std::sin(angle)};
}

}  // namespace mp3gen
