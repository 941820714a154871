/*
 * Sums the input to mono and runs it, sample by sample, through the combs side by side and then
 * the all-passes one after another, once for each output side. Each run builds its own filters, so
 * no sound carries over between calls. The output is as long as the input: a tail is cut unless
 * the input ends in silence.
 */
#include "tools/mp3gen/Reverb.h"

#include <array>

namespace mp3gen {
namespace {

constexpr std::array<std::size_t, 8> kCombs = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr std::array<std::size_t, 4> kAllPasses = {556, 441, 341, 225};
// In samples, about half a millisecond.
constexpr std::size_t kSpread = 23;
constexpr double kInputGain = 0.015;

class Comb {
public:
    Comb(std::size_t length, double feedback, double damping)
        : buffer_(length, 0.0), feedback_(feedback), damping_(damping) {}
    double operator()(double x) {
        const double y = buffer_[pos_];
        // A one-pole low-pass inside the loop, so high frequencies die away sooner. It passes a
        // constant level unchanged, so `feedback_` must stay below 1 for the echoes to fade.
        stored_ = y * (1.0 - damping_) + stored_ * damping_;
        buffer_[pos_] = x + stored_ * feedback_;
        pos_ = (pos_ + 1) % buffer_.size();
        return y;
    }

private:
    std::vector<double> buffer_;
    double feedback_, damping_;
    double stored_ = 0.0;
    std::size_t pos_ = 0;
};

class AllPass {
public:
    explicit AllPass(std::size_t length) : buffer_(length, 0.0) {}
    double operator()(double x) {
        // Read before the slot is overwritten, which makes the delay exactly the buffer's length.
        const double delayed = buffer_[pos_];
        buffer_[pos_] = x + delayed * 0.5;
        pos_ = (pos_ + 1) % buffer_.size();
        return delayed - x;
    }

private:
    std::vector<double> buffer_;
    std::size_t pos_ = 0;
};

std::vector<double> side(const Stereo& in, std::size_t spread, double roomSize, double damping) {
    std::vector<Comb> combs;
    for (std::size_t n : kCombs) {
        combs.emplace_back(n + spread, roomSize, damping);
    }
    std::vector<AllPass> passes;
    for (std::size_t n : kAllPasses) {
        passes.emplace_back(n + spread);
    }
    std::vector<double> out(in.frames());
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double x = (in.left[i] + in.right[i]) * kInputGain;
        double sum = 0.0;
        for (Comb& c : combs) {
            sum += c(x);
        }
        for (AllPass& a : passes) {
            sum = a(sum);
        }
        out[i] = sum;
    }
    return out;
}

}  // namespace

Stereo reverberate(const Stereo& in, double roomSize, double damping) {
    Stereo out;
    out.left = side(in, 0, roomSize, damping);
    out.right = side(in, kSpread, roomSize, damping);
    return out;
}

}  // namespace mp3gen
