/*
 * Adds, fades and quantises sample buffers held as doubles. Partials may pile up to any amplitude,
 * because the conversion to 16 bits scales the loudest value to the chosen peak; until then levels
 * matter only relative to each other.
 */
#include "tools/xmgen/Dsp.h"

#include <algorithm>
#include <cmath>

namespace xmgen::dsp {

void addPartials(std::vector<double>& out, double rate, double hz, const std::vector<Partial>& partials) {
    for (const Partial& p : partials) {
        const double step = kTwoPi * hz * p.ratio / rate;
        // Leaves out partials close to half the sample rate, beyond which they would alias; at
        // 44100 Hz the limit is 19845 Hz.
        if (hz * p.ratio >= rate * 0.45) {
            continue;
        }
        // One factor per sample: after decay * rate samples the level is down to 1/e.
        const double fall = std::exp(-1.0 / (p.decay * rate));
        double level = p.level;
        for (std::size_t i = 0; i < out.size(); ++i) {
            out[i] += level * std::sin(step * static_cast<double>(i));
            level *= fall;
        }
    }
}

void shapeEnds(std::vector<double>& x, double rate, double attack, double release) {
    const std::size_t a = std::min(x.size(), static_cast<std::size_t>(attack * rate));
    const std::size_t r = std::min(x.size(), static_cast<std::size_t>(release * rate));
    for (std::size_t i = 0; i < a; ++i) {
        x[i] *= static_cast<double>(i) / static_cast<double>(a);
    }
    for (std::size_t i = 0; i < r; ++i) {
        x[x.size() - 1 - i] *= static_cast<double>(i) / static_cast<double>(r);
    }
}

std::vector<std::int16_t> toPcm(const std::vector<double>& x, double peak) {
    // The tiny start value keeps an all-zero buffer from dividing by zero.
    double top = 1e-12;
    for (double v : x) {
        top = std::max(top, std::abs(v));
    }
    std::vector<std::int16_t> pcm(x.size());
    const double scale = peak * 32767.0 / top;
    for (std::size_t i = 0; i < x.size(); ++i) {
        pcm[i] = static_cast<std::int16_t>(std::lround(x[i] * scale));
    }
    return pcm;
}

}  // namespace xmgen::dsp
