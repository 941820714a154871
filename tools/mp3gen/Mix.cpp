#include "tools/mp3gen/Mix.h"

#include "tools/mp3gen/Reverb.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <stdexcept>

namespace mp3gen {
namespace {

constexpr double kPeak = 0.79;  // -2 dBFS
constexpr double kWet = 2.2;
constexpr double kRoomSize = 0.86;
constexpr double kDamping = 0.3;
constexpr double kFadeSeconds = 0.25;
constexpr double kThreshold = 0.2;  // of the peak before compression
constexpr double kPush = 1.2;       // how far the mix's peaks go into the limiter

void addInto(Stereo& bus, const Stereo& note, std::size_t offset, double gain) {
    for (std::size_t i = 0; i < note.frames(); ++i) {
        bus.left[offset + i] += gain * note.left[i];
        bus.right[offset + i] += gain * note.right[i];
    }
}

// A gentle bus compressor: 2:1 above a threshold set below the mix's
// peak, with a fast attack and a slow release, so the quiet verses and the
// full choruses sit closer together.
void compress(Stereo& s, double threshold) {
    constexpr double kRatio = 2.0;
    const double attack = std::exp(-1.0 / (0.005 * kRate));
    const double release = std::exp(-1.0 / (0.25 * kRate));
    double level = 0.0;
    for (std::size_t i = 0; i < s.frames(); ++i) {
        const double x = std::max(std::abs(s.left[i]), std::abs(s.right[i]));
        const double k = x > level ? attack : release;
        level = k * level + (1.0 - k) * x;
        const double gain = level > threshold ? std::pow(level / threshold, 1.0 / kRatio - 1.0) : 1.0;
        s.left[i] *= gain;
        s.right[i] *= gain;
    }
}

// A look-ahead peak limiter: scales `s` so that no sample passes
// `ceiling`. The gain falls over the 2 ms before a peak (never a step,
// which would click) and comes back over about 60 ms after it.
void limit(Stereo& s, double ceiling) {
    constexpr std::size_t kAhead = 88;  // 2 ms
    const double recover = 1.0 - std::exp(-1.0 / (0.06 * kRate));
    const std::size_t n = s.frames();
    std::vector<double> need(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double x = std::max(std::abs(s.left[i]), std::abs(s.right[i]));
        need[i] = x > ceiling ? ceiling / x : 1.0;
    }
    // The least gain needed from each frame to 2 * kAhead frames ahead
    // (a sliding minimum), released slowly.
    std::vector<double> held(n);
    std::deque<std::size_t> window;
    double released = 1.0;
    for (std::size_t i = n; i-- > 0;) {
        while (!window.empty() && need[window.back()] >= need[i]) {
            window.pop_back();
        }
        window.push_back(i);
        if (window.front() > i + 2 * kAhead) {
            window.pop_front();
        }
        held[i] = need[window.front()];
    }
    for (std::size_t i = 0; i < n; ++i) {
        released = std::min(held[i], released + recover * (1.0 - released));
        held[i] = released;
    }
    // Averaged over kAhead frames: every frame in the average still sees
    // the peak ahead, so the gain at the peak is at most what it needs.
    double sum = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        sum += held[i] - (i >= kAhead ? held[i - kAhead] : 1.0);
        const double gain = (sum + static_cast<double>(kAhead)) / static_cast<double>(kAhead);
        s.left[i] *= gain;
        s.right[i] *= gain;
    }
}

double peakOf(const Stereo& s) {
    double peak = 1e-9;
    for (std::size_t i = 0; i < s.frames(); ++i) {
        peak = std::max({peak, std::abs(s.left[i]), std::abs(s.right[i])});
    }
    return peak;
}

}  // namespace

std::vector<std::int16_t> mixdown(const std::vector<Event>& events, std::size_t frames) {
    Stereo dry(frames);
    Stereo send(frames);
    for (const Event& e : events) {
        const Stereo note = renderVoice(e);
        const auto offset = static_cast<std::size_t>(e.start * kRate);
        if (e.start < 0.0 || offset + note.frames() > frames) {
            throw std::runtime_error("a note sounds outside the track");
        }
        addInto(dry, note, offset, 1.0);
        addInto(send, note, offset, reverbSend(e.voice));
    }
    addInto(dry, reverberate(send, kRoomSize, kDamping), 0, kWet);
    compress(dry, kThreshold * peakOf(dry));
    const double boost = kPush * kPeak / peakOf(dry);
    for (std::size_t i = 0; i < frames; ++i) {
        dry.left[i] *= boost;
        dry.right[i] *= boost;
    }
    limit(dry, kPeak);
    const auto fade = static_cast<std::size_t>(kFadeSeconds * kRate);
    std::vector<std::int16_t> pcm(frames * 2);
    for (std::size_t i = 0; i < frames; ++i) {
        const double g = 32767.0 * std::min(1.0, static_cast<double>(frames - 1 - i) / static_cast<double>(fade));
        pcm[2 * i] = static_cast<std::int16_t>(std::lround(dry.left[i] * g));
        pcm[2 * i + 1] = static_cast<std::int16_t>(std::lround(dry.right[i] * g));
    }
    return pcm;
}

}  // namespace mp3gen
