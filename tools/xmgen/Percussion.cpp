// Drum and percussion samples, rendered at 44.1 kHz and played at C-4.
#include "tools/xmgen/Dsp.h"
#include "tools/xmgen/Synth.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace xmgen {
namespace {

constexpr double kRate = 44100.0;

std::vector<double> seconds(double s) { return std::vector<double>(static_cast<std::size_t>(s * kRate), 0.0); }

double at(std::size_t i) { return static_cast<double>(i) / kRate; }

// A drum head: a sine whose pitch falls from `hz * (1 + bend)` to `hz`
// within `bendTime` seconds, decaying with `decay`.
struct Head {
    double hz, bend, bendTime, decay, level;
};

// Band-passed noise with a linear attack and an exponential decay.
struct Noise {
    double hz, q, attack, decay, level;
    std::uint32_t seed;
};

void addHead(std::vector<double>& x, const Head& h) {
    double phase = 0.0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        const double t = at(i);
        phase += dsp::kTwoPi * h.hz * (1.0 + h.bend * std::exp(-t / h.bendTime)) / kRate;
        x[i] += h.level * std::exp(-t / h.decay) * std::sin(phase);
    }
}

void addNoise(std::vector<double>& x, const Noise& n) {
    dsp::Rng rng(n.seed);
    dsp::Biquad bp = dsp::Biquad::bandPass(n.hz, n.q, kRate);
    for (std::size_t i = 0; i < x.size(); ++i) {
        const double t = at(i);
        const double env = t < n.attack ? t / n.attack : std::exp(-(t - n.attack) / n.decay);
        x[i] += n.level * env * bp(rng.next());
    }
}

// `length` seconds of the heads, in order, under a burst of noise.
std::vector<double> drumSound(double length, std::initializer_list<Head> heads, const Noise& noise) {
    std::vector<double> x = seconds(length);
    for (const Head& h : heads) {
        addHead(x, h);
    }
    addNoise(x, noise);
    return x;
}

Sample finish(const std::string& name, std::vector<double> x, std::uint8_t panning) {
    dsp::shapeEnds(x, kRate, 0.0005, std::min(0.03, at(x.size()) / 4));
    Sample s = makeDrum(name, x, kRate);
    s.panning = panning;
    return s;
}

std::vector<double> kickSound() {
    return drumSound(0.35, {{50.0, 2.2, 0.03, 0.16, 1.0}}, {3500.0, 0.8, 0.0005, 0.004, 0.5, 0x41C4u});
}

std::vector<double> claveSound() {
    std::vector<double> x = seconds(0.12);
    dsp::addPartials(x, kRate, 2480.0, {{1.0, 1.0, 0.028}, {2.72, 0.2, 0.01}});
    return x;
}

}  // namespace

Sample kick() { return finish("kick", kickSound(), 0x80); }

Sample clave() { return finish("clave", claveSound(), 0xC0); }

Sample kickAndClave() {
    std::vector<double> x = kickSound();
    const std::vector<double> c = claveSound();
    for (std::size_t i = 0; i < c.size(); ++i) {
        x[i] += 0.55 * c[i];
    }
    return finish("kick + clave", x, 0x88);
}

// Timbale: a ringing metal shell under a crack of noise.
Sample timbale() {
    std::vector<double> x = seconds(0.4);
    dsp::addPartials(x, kRate, 520.0, {{1.0, 0.7, 0.2}, {2.19, 0.4, 0.12}, {3.31, 0.25, 0.08}});
    addNoise(x, {2500.0, 0.7, 0.001, 0.035, 1.6, 0x7133u});
    return finish("timbale", x, 0x40);
}

// Seeds rattling in a gourd: a hiss high enough to carry over the band,
// its grains' peaks rounded off so that it sounds full beside them.
Sample shaker() {
    std::vector<double> x = drumSound(0.2, {}, {7200.0, 0.9, 0.01, 0.07, 1.0, 0x5A4Eu});
    const double top =
        *std::max_element(x.begin(), x.end(), [](double a, double b) { return std::abs(a) < std::abs(b); });
    for (double& v : x) {
        v = std::tanh(1.8 * v / std::abs(top));
    }
    return finish("shaker", x, 0xC0);
}

Sample congaOpen() {
    const std::vector<double> x = drumSound(0.45, {{330.0, 0.07, 0.02, 0.17, 1.0}, {505.0, 0.05, 0.02, 0.06, 0.25}},
                                            {1200.0, 1.0, 0.0005, 0.006, 0.4, 0xC0A6u});
    return finish("conga open", x, 0x58);
}

Sample congaSlap() {
    const std::vector<double> x =
        drumSound(0.2, {{380.0, 0.1, 0.01, 0.04, 0.5}}, {2200.0, 1.1, 0.0005, 0.03, 2.0, 0x51A9u});
    return finish("conga slap", x, 0x68);
}

Sample congaLow() {
    const std::vector<double> x = drumSound(0.5, {{220.0, 0.08, 0.025, 0.22, 1.0}, {340.0, 0.05, 0.02, 0.07, 0.2}},
                                            {900.0, 1.0, 0.0005, 0.006, 0.3, 0x70BAu});
    return finish("tumba (low conga)", x, 0x40);
}

// Two detuned square-ish tones, like a hand-held bell.
Sample cowbell() {
    std::vector<double> x = seconds(0.4);
    dsp::addPartials(x, kRate, 562.0, {{1.0, 1.0, 0.12}, {3.0, 0.25, 0.06}, {5.0, 0.1, 0.04}});
    dsp::addPartials(x, kRate, 845.0, {{1.0, 0.9, 0.09}, {3.0, 0.2, 0.05}, {5.0, 0.08, 0.03}});
    dsp::Biquad bp = dsp::Biquad::bandPass(1400.0, 0.5, kRate);
    for (double& v : x) {
        v = bp(v);
    }
    return finish("cowbell", x, 0xA0);
}

Sample bongo() {
    const std::vector<double> x =
        drumSound(0.2, {{540.0, 0.06, 0.01, 0.07, 1.0}}, {3000.0, 1.0, 0.0005, 0.008, 0.5, 0xB0B0u});
    return finish("bongo", x, 0xB8);
}

// A stick drawn over a gourd's ridges: a train of short noise clicks.
Sample guiro() {
    std::vector<double> x = seconds(0.28);
    dsp::Rng rng(0x6E1Du);
    dsp::Biquad bp = dsp::Biquad::bandPass(3200.0, 2.0, kRate);
    for (std::size_t i = 0; i < x.size(); ++i) {
        const double t = at(i);
        const double ridge = std::fmod(t * 70.0, 1.0);
        const double swell = std::sin(std::numbers::pi * std::min(1.0, t / 0.25));
        x[i] = bp(rng.next() * std::exp(-ridge * 12.0) * swell);
    }
    return finish("guiro", x, 0x38);
}

// Several small bells, each with inharmonic partials, struck a few
// milliseconds apart.
Sample sleighBells() {
    std::vector<double> x = seconds(0.35);
    dsp::Rng rng(0x51E16u);
    for (int bell = 0; bell < 7; ++bell) {
        const double hz = 2800.0 + 1800.0 * (rng.next() + 1.0);
        const auto offset = static_cast<std::size_t>((rng.next() + 1.0) * 0.02 * kRate);
        std::vector<double> ring = seconds(0.3);
        dsp::addPartials(ring, kRate, hz, {{1.0, 1.0, 0.06}, {1.47, 0.6, 0.04}, {2.09, 0.3, 0.03}});
        for (std::size_t i = 0; i < ring.size() && i + offset < x.size(); ++i) {
            x[i + offset] += ring[i];
        }
    }
    addNoise(x, {8000.0, 1.0, 0.002, 0.04, 2.0, 0x7111u});
    return finish("sleigh bells", x, 0x30);
}

}  // namespace xmgen
