/*
 * Derives the coefficients of second-order filters and runs them over a signal one sample at a
 * time. Each factory passes its unscaled zeros to the shared constructor, and the call operator
 * keeps the last two inputs and outputs, so one object serves one signal, fed in order.
 */
#include "tools/synth/Dsp.h"

#include <cmath>

namespace synth {

Biquad::Corner Biquad::corner(double hz, double q, double rate) {
    const double w0 = kTwoPi * hz / rate;
    return {std::sin(w0) / (2.0 * q), std::cos(w0)};
}

Biquad::Biquad(const Corner& c, double b0, double b1, double b2) {
    const double a0 = 1.0 + c.alpha;
    b0_ = b0 / a0;
    b1_ = b1 / a0;
    b2_ = b2 / a0;
    a1_ = -2.0 * c.cosw / a0;
    a2_ = (1.0 - c.alpha) / a0;
}

Biquad Biquad::lowPass(double hz, double q, double rate) {
    const Corner c = corner(hz, q, rate);
    const double b = (1.0 - c.cosw) / 2.0;
    return {c, b, 1.0 - c.cosw, b};
}

Biquad Biquad::bandPass(double hz, double q, double rate) {
    const Corner c = corner(hz, q, rate);
    return {c, c.alpha, 0.0, -c.alpha};
}

Biquad Biquad::highPass(double hz, double q, double rate) {
    const Corner c = corner(hz, q, rate);
    const double b = (1.0 + c.cosw) / 2.0;
    return {c, b, -(1.0 + c.cosw), b};
}

double Biquad::operator()(double x) {
    const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    // The older values shift first; the other way round x2_ would get the new input too.
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return y;
}

}  // namespace synth
