/*
 * Measures recorded stereo sound so that tests can compare loudness, tone and stereo image as
 * plain numbers. Loudness comes from libebur128 and the spectrum from windowed Fourier transforms.
 * Spectrum does that work once in its constructor, and its queries then weigh parts of the stored
 * power against the whole, so the scale of the transform cancels out.
 */
#include "tests/playback/Loudness.h"

#include <ebur128.h>

#include <cmath>
#include <complex>
#include <memory>
#include <numbers>
#include <numeric>

#include "tests/support/Fft.h"

namespace yb::test {
namespace {

constexpr unsigned kRate = 44100;
constexpr std::size_t kWindow = 8192;

}  // namespace

double IntegratedLoudness(const StereoFrames& frames) {
    const std::unique_ptr<ebur128_state, void (*)(ebur128_state*)> state(ebur128_init(2, kRate, EBUR128_MODE_I),
                                                                         [](ebur128_state* s) { ebur128_destroy(&s); });
    // Stays at minus infinity when the library cannot set up its state or take the frames.
    double lufs = -HUGE_VAL;
    if (state && ebur128_add_frames_short(state.get(), frames.data(), frames.size() / 2) == EBUR128_SUCCESS) {
        ebur128_loudness_global(state.get(), &lufs);
    }
    return lufs;
}

// 4097 bins reach from 0 to 22,050 Hz, about 5.38 Hz apart.
Spectrum::Spectrum(const StereoFrames& frames) : power_(kWindow / 2 + 1, 0.0), binHz_(double{kRate} / kWindow) {
    std::vector<double> hann(kWindow);
    for (std::size_t i = 0; i < kWindow; ++i) {
        hann[i] = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) / kWindow);
    }
    const std::size_t count = frames.size() / 2;
    std::vector<std::complex<double>> x(kWindow);
    // Starts 4096 frames apart. A tail that fills no window is left out, and a span below 8192
    // frames leaves all power at 0.
    for (std::size_t start = 0; start + kWindow <= count; start += kWindow / 2) {
        for (std::size_t channel = 0; channel < 2; ++channel) {
            for (std::size_t i = 0; i < kWindow; ++i) {
                x[i] = hann[i] * frames[2 * (start + i) + channel];
            }
            Fft(x);
            for (std::size_t bin = 0; bin < power_.size(); ++bin) {
                power_[bin] += std::norm(x[bin]);
            }
        }
    }
}

double Spectrum::Share(double lowHz, double highHz) const {
    double band = 0.0;
    for (std::size_t bin = 0; bin < power_.size(); ++bin) {
        const double hz = static_cast<double>(bin) * binHz_;
        // The upper edge is excluded, so adjoining bands never count a bin twice.
        if (hz >= lowHz && hz < highHz) {
            band += power_[bin];
        }
    }
    const double total = std::accumulate(power_.begin(), power_.end(), 0.0);
    return total > 0.0 ? band / total : 0.0;
}

double Spectrum::BandLevel(double lowHz, double highHz) const {
    const double share = Share(lowHz, highHz);
    // Half the power within 100 Hz gives 10 log10(0.5 / 100), about -23 dB.
    return share > 0.0 ? 10.0 * std::log10(share / (highHz - lowHz)) : -200.0;
}

double Spectrum::RollOff(double share) const {
    const double goal = share * std::accumulate(power_.begin(), power_.end(), 0.0);
    double sum = 0.0;
    for (std::size_t bin = 0; bin < power_.size(); ++bin) {
        sum += power_[bin];
        // Silence has a goal of 0 and returns 0 Hz from the first bin.
        if (sum >= goal) {
            return static_cast<double>(bin) * binHz_;
        }
    }
    return static_cast<double>(power_.size() - 1) * binHz_;
}

double ChannelCorrelation(const StereoFrames& frames) {
    double ll = 0.0, rr = 0.0, lr = 0.0, l = 0.0, r = 0.0;
    const std::size_t count = frames.size() / 2;
    for (std::size_t i = 0; i < count; ++i) {
        l += frames[2 * i];
        r += frames[2 * i + 1];
    }
    l /= static_cast<double>(count);
    r /= static_cast<double>(count);
    for (std::size_t i = 0; i < count; ++i) {
        // Taking the means away keeps a constant offset from passing as correlation. Both channels
        // must vary, as a constant one makes the quotient 0 / 0.
        const double a = frames[2 * i] - l;
        const double b = frames[2 * i + 1] - r;
        ll += a * a;
        rr += b * b;
        lr += a * b;
    }
    return lr / std::sqrt(ll * rr);
}

double ChannelBalance(const StereoFrames& frames) {
    double ll = 0.0, rr = 0.0;
    for (std::size_t i = 0; i + 1 < frames.size(); i += 2) {
        ll += static_cast<double>(frames[i]) * frames[i];
        rr += static_cast<double>(frames[i + 1]) * frames[i + 1];
    }
    // Positive when the left is louder: twice the amplitude is four times the power, about 6 dB.
    return 10.0 * std::log10(ll / rr);
}

}  // namespace yb::test
