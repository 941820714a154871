#include "Dsp.h"

namespace mp3gen {
namespace {

struct Rbj {
    double alpha, cosw;
};

Rbj rbj(double hz, double q)
{
    const double w0 = kTwoPi * hz / kRate;
    return {std::sin(w0) / (2.0 * q), std::cos(w0)};
}

}  // namespace

Biquad Biquad::lowPass(double hz, double q)
{
    const Rbj r = rbj(hz, q);
    const double a0 = 1.0 + r.alpha;
    Biquad f;
    f.b0_ = (1.0 - r.cosw) / 2.0 / a0;
    f.b1_ = (1.0 - r.cosw) / a0;
    f.b2_ = f.b0_;
    f.a1_ = -2.0 * r.cosw / a0;
    f.a2_ = (1.0 - r.alpha) / a0;
    return f;
}

Biquad Biquad::bandPass(double hz, double q)
{
    const Rbj r = rbj(hz, q);
    const double a0 = 1.0 + r.alpha;
    Biquad f;
    f.b0_ = r.alpha / a0;
    f.b2_ = -r.alpha / a0;
    f.a1_ = -2.0 * r.cosw / a0;
    f.a2_ = (1.0 - r.alpha) / a0;
    return f;
}

Biquad Biquad::highPass(double hz, double q)
{
    const Rbj r = rbj(hz, q);
    const double a0 = 1.0 + r.alpha;
    Biquad f;
    f.b0_ = (1.0 + r.cosw) / 2.0 / a0;
    f.b1_ = -(1.0 + r.cosw) / a0;
    f.b2_ = f.b0_;
    f.a1_ = -2.0 * r.cosw / a0;
    f.a2_ = (1.0 - r.alpha) / a0;
    return f;
}

double Biquad::operator()(double x)
{
    const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return y;
}

// The naive ramp minus a polynomial step correction around each wrap,
// which removes most of the aliasing of the jump.
double Saw::next(double hz)
{
    const double dt = hz / kRate;
    phase_ += dt;
    if (phase_ >= 1.0)
        phase_ -= 1.0;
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

PanGains panGains(double pan)
{
    const double angle = (pan + 1.0) * std::numbers::pi / 4.0;
    return {std::cos(angle), std::sin(angle)};
}

}  // namespace mp3gen
