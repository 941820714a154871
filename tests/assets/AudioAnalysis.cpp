/*
 * Reduces 16-bit samples to loudness and pitch figures by plain arithmetic on the caller's buffer,
 * with no state kept between calls. The loudness measure is the base: the search for the quietest
 * window calls it on overlapping windows, and the pitch scan uses it to skip quiet blocks before
 * it pays for a Fourier transform. Callers give ranges that lie inside the buffer.
 */
#include "tests/assets/AudioAnalysis.h"

#include "tests/assets/SidRender.h"
#include "tests/support/Fft.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace sidtunes {
namespace {

constexpr std::size_t kBlock = 4096;

// The Hann window keeps a partial that falls between bins from smearing over the spectrum. Bins
// are 44100 / 4096 = 10.77 Hz wide, so the search runs over bins 5 to 184. Bin 0 is never
// searched, which lets best == 0 mean "none yet".
double peakFrequency(const std::vector<std::int16_t>& samples, std::size_t first) {
    std::vector<std::complex<double>> block(kBlock);
    for (std::size_t i = 0; i < kBlock; ++i) {
        const double hann = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(i) / kBlock);
        block[i] = samples[first + i] * hann;
    }
    yb::test::Fft(block);
    const double binHz = static_cast<double>(kSampleRate) / kBlock;
    std::size_t best = 0;
    for (auto bin = static_cast<std::size_t>(60 / binHz); bin < static_cast<std::size_t>(2000 / binHz); ++bin) {
        if (best == 0 || std::abs(block[bin]) > std::abs(block[best])) {
            best = bin;
        }
    }
    return static_cast<double>(best) * binHz;
}

}  // namespace

double rms(const std::vector<std::int16_t>& samples, std::size_t first, std::size_t count) {
    if (count == 0) {
        return 0.0;
    }
    double sum = 0, squares = 0;
    for (std::size_t i = first; i < first + count; ++i) {
        sum += samples[i];
        squares += static_cast<double>(samples[i]) * samples[i];
    }
    const double mean = sum / static_cast<double>(count);
    // Rounding can push the variance of a constant signal just below zero, and the square root
    // would then give NaN.
    return std::sqrt(std::max(0.0, squares / static_cast<double>(count) - mean * mean));
}

double quietestWindow(const std::vector<std::int16_t>& samples, double seconds) {
    const auto window = static_cast<std::size_t>(seconds * kSampleRate);
    // Audio shorter than one window counts as silent, 0.0.
    double quietest = samples.size() < window ? 0.0 : rms(samples, 0, window);
    for (std::size_t first = window / 4; first + window <= samples.size(); first += window / 4) {
        quietest = std::min(quietest, rms(samples, first, window));
    }
    return quietest;
}

std::set<int> dominantPitches(const std::vector<std::int16_t>& samples) {
    std::set<int> pitches;
    for (std::size_t first = 0; first + kBlock <= samples.size(); first += kBlock) {
        if (rms(samples, first, kBlock) < 100) {
            continue;
        }
        const double hz = peakFrequency(samples, first);
        // 440 Hz peaks in bin 41, 441.4 Hz, and rounds to 69.
        pitches.insert(static_cast<int>(std::lround(69 + 12 * std::log2(hz / 440.0))));
    }
    return pitches;
}

}  // namespace sidtunes
