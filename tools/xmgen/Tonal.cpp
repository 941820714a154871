// Pitched instruments. Each is rendered at 44.1 kHz or at 64 samples per
// cycle (the looped ones, so that the loop holds whole cycles exactly).
#include "tools/xmgen/Dsp.h"
#include "tools/xmgen/Synth.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

namespace xmgen {
namespace {

using dsp::Partial;

constexpr double kRate = 44100.0;
constexpr double kMiddleC = 261.6255653;
constexpr double kC5 = 2.0 * kMiddleC;
constexpr double kC3 = kMiddleC / 2.0;
constexpr int kCycle = 64;  // samples per cycle of the looped instruments

std::vector<double> seconds(double s, double rate = kRate) {
    return std::vector<double>(static_cast<std::size_t>(s * rate), 0.0);
}

// A short burst of low-passed noise: the felt of a mallet or a finger.
void addThump(std::vector<double>& x, double rate, double hz, double length, double level, std::uint32_t seed) {
    dsp::Rng rng(seed);
    dsp::Biquad lp = dsp::Biquad::lowPass(hz, 0.7, rate);
    const std::size_t n = std::min(x.size(), static_cast<std::size_t>(length * rate));
    for (std::size_t i = 0; i < n; ++i) {
        const double env = 1.0 - static_cast<double>(i) / static_cast<double>(n);
        x[i] += level * env * env * lp(rng.next());
    }
}

// How a looped instrument starts: its pitch (a factor) and the level of
// harmonic n over the first `length` seconds; afterwards both are 1.
struct Attack {
    double length;
    std::function<double(double t)> pitch;
    std::function<double(double t, int n)> level;
};

// Static additive waveform with `kCycle` samples per cycle after `attack`.
// Returns the loop start: the first whole cycle after the attack.
std::uint32_t renderLooped(std::vector<double>& x, const std::vector<double>& levels, const Attack& attack) {
    const double rate = kC5 * kCycle;
    std::vector<double> phase(levels.size(), 0.0);
    for (std::size_t i = 0; i < x.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        const bool starting = t < attack.length;
        const double pitch = starting ? attack.pitch(t) : 1.0;
        double sum = 0.0;
        for (std::size_t k = 0; k < levels.size(); ++k) {
            const int n = static_cast<int>(k + 1);
            phase[k] = std::fmod(phase[k] + dsp::kTwoPi * n * pitch / kCycle, dsp::kTwoPi);
            sum += levels[k] * (starting ? attack.level(t, n) : 1.0) * std::sin(phase[k]);
        }
        x[i] = sum;
    }
    return static_cast<std::uint32_t>(attack.length * rate / kCycle + 1) * kCycle;
}

// How a one-shot note becomes a sample: rendered at `rate` Hz sounding
// `hz`, faded in over `attack` and out over `release` seconds. A `drive`
// above 0 rounds off the strike's peak (tanh of the note scaled to a
// peak of `drive`), so that the ringing after it sounds louder beside it.
struct OneShot {
    double rate;
    double hz;
    double attack;
    double release;
    std::uint8_t panning;
    double drive = 0.0;
};

void saturate(std::vector<double>& x, double drive) {
    double peak = 1e-12;
    for (double v : x) {
        peak = std::max(peak, std::abs(v));
    }
    for (double& v : x) {
        v = std::tanh(drive * v / peak);
    }
}

Sample oneShot(const std::string& name, std::vector<double> x, const OneShot& o) {
    if (o.drive > 0.0) {
        saturate(x, o.drive);
    }
    dsp::shapeEnds(x, o.rate, o.attack, o.release);
    Sample s = makeSample(name, x, o.rate, o.hz);
    s.panning = o.panning;
    return s;
}

// Keeps the attack up to `loop` and `cycles` whole cycles after it, which
// repeat for as long as the note is held.
Sample looped(const std::string& name, std::vector<double> x, std::uint32_t loop, std::uint32_t cycles,
              std::uint8_t panning) {
    x.resize(loop + cycles * kCycle);
    Sample s = makeSample(name, x, kC5 * kCycle, kC5);
    s.loopStart = loop;
    s.loopLength = cycles * kCycle;
    s.panning = panning;
    return s;
}

}  // namespace

// Karplus-Strong: a delay line of one period, fed back through a two-point
// average (half a sample of delay) that damps the upper harmonics first.
Sample nylonGuitar() {
    const int period = static_cast<int>(kRate / kMiddleC - 0.5);
    const double hz = kRate / (period + 0.5);
    std::vector<double> line(static_cast<std::size_t>(period));
    dsp::Rng rng(0x6017A5u);
    dsp::Biquad soft = dsp::Biquad::lowPass(4500.0, 0.6, kRate);
    for (double& v : line) {
        v = soft(rng.next());
    }
    const std::size_t pluckPoint = line.size() / 6;
    for (std::size_t i = line.size() - 1; i >= pluckPoint; --i) {
        line[i] -= 0.6 * line[i - pluckPoint];
    }
    std::vector<double> x = seconds(1.3);
    dsp::Biquad body1 = dsp::Biquad::bandPass(105.0, 2.0, kRate);
    dsp::Biquad body2 = dsp::Biquad::bandPass(215.0, 2.5, kRate);
    dsp::Biquad dc = dsp::Biquad::highPass(70.0, 0.7, kRate);
    std::size_t pos = 0;
    for (double& out : x) {
        const double y = line[pos];
        const double next = line[(pos + 1) % line.size()];
        line[pos] = 0.9985 * 0.5 * (y + next);
        pos = (pos + 1) % line.size();
        out = dc(y + 0.6 * body1(y) + 0.4 * body2(y));
    }
    return oneShot("nylon guitar (plucked)", std::move(x),
                   {.rate = kRate, .hz = hz, .attack = 0.001, .release = 0.15, .panning = 0x58, .drive = 1.5});
}

// Tuned partials 1, 2 and 3, each doubled a hair sharp for the shimmer.
Sample steelDrum() {
    std::vector<double> x = seconds(1.0);
    dsp::addPartials(x, kRate, kC5,
                     {{1.0, 1.0, 0.85},
                      {1.0023, 0.3, 0.7},
                      {2.0, 0.5, 0.42},
                      {2.0041, 0.18, 0.35},
                      {3.0, 0.2, 0.2},
                      {4.01, 0.1, 0.12},
                      {5.03, 0.08, 0.08},
                      {6.98, 0.08, 0.05},
                      {9.1, 0.06, 0.03}});
    addThump(x, kRate, 500.0, 0.008, 0.5, 0x57EE1u);
    return oneShot("steel drum", std::move(x),
                   {.rate = kRate, .hz = kC5, .attack = 0.0015, .release = 0.2, .panning = 0xA8, .drive = 2.0});
}

// A tuned bar: the fourth and tenth partials of a marimba bar, ringing out
// far faster than the fundamental.
Sample marimba() {
    std::vector<double> x = seconds(0.7);
    dsp::addPartials(x, kRate, kC5, {{1.0, 1.0, 0.4}, {3.93, 0.3, 0.06}, {9.2, 0.15, 0.02}});
    addThump(x, kRate, 1500.0, 0.003, 0.3, 0x3A41Bu);
    return oneShot("marimba", std::move(x),
                   {.rate = kRate, .hz = kC5, .attack = 0.001, .release = 0.15, .panning = 0xB8, .drive = 2.0});
}

// A horn section: bright harmonics with a formant near 1.2 kHz that open
// up during the attack while the pitch scoops up from 30 cents flat.
Sample brass() {
    std::vector<double> levels;
    for (int n = 1; n <= 18; ++n) {
        const double octaves = std::log2(n * kC5 / 1200.0);
        const double brilliance = std::log2(n * kC5 / 3500.0);
        levels.push_back(std::pow(n, -0.7) * (0.5 + std::exp(-octaves * octaves / 0.6)) +
                         0.25 * std::exp(-brilliance * brilliance / 0.5));
    }
    std::vector<double> x(static_cast<std::size_t>(0.5 * kC5 * kCycle));
    const double length = 0.09;
    const Attack attack{
        length, [length](double t) { return std::pow(2.0, -0.3 / 12.0 * (1.0 - t / length)); },
        [length](double t, int n) { return std::min(1.0, t / 0.012) * std::pow(t / length, 0.35 * (n - 1)); }};
    const std::uint32_t loop = renderLooped(x, levels, attack);
    saturate(x, 1.6);  // the blare of a horn played hard; the cycles stay whole
    return looped("brass section", std::move(x), loop, 8, 0x98);
}

// Drawbar organ with a key click at the start.
Sample organ() {
    const std::vector<double> levels = {1.0, 0.75, 0.5, 0.38, 0.0, 0.22, 0.0, 0.16,
                                        0.0, 0.1,  0.0, 0.12, 0.0, 0.0,  0.0, 0.12};
    std::vector<double> x(static_cast<std::size_t>(0.1 * kC5 * kCycle));
    const double length = 0.01;
    const Attack attack{length, [](double) { return 1.0; }, [length](double t, int) { return t / length; }};
    const std::uint32_t loop = renderLooped(x, levels, attack);
    addThump(x, kC5 * kCycle, 3000.0, 0.004, 0.6, 0x0F6A4u);
    return looped("organ", std::move(x), loop, 4, 0x70);
}

// A plucked upright ("baby") bass: warm harmonics that die away faster
// the higher they are, and the thump of the finger.
Sample bass() {
    constexpr double rate = kRate / 2;
    std::vector<double> x = seconds(1.5, rate);
    std::vector<Partial> list;
    for (int n = 1; n <= 9; ++n) {
        list.push_back({static_cast<double>(n), std::pow(n, -1.2), 1.0 / std::pow(n, 0.8)});
    }
    dsp::addPartials(x, rate, kC3, list);
    addThump(x, rate, 160.0, 0.02, 0.8, 0xBA55u);
    for (double& v : x) {
        v = std::tanh(1.3 * v);
    }
    return oneShot("acoustic bass", std::move(x),
                   {.rate = rate, .hz = kC3, .attack = 0.003, .release = 0.2, .panning = 0x80});
}

Sample makeSample(const std::string& name, const std::vector<double>& x, double rate, double hz) {
    const double t = 12.0 * std::log2(kMiddleC * rate / (8363.0 * hz));
    int rel = static_cast<int>(std::lround(t));
    int fine = static_cast<int>(std::lround((t - rel) * 128.0));
    if (fine > 127) {
        ++rel;
        fine -= 128;
    }
    Sample s;
    s.name = name;
    s.pcm = dsp::toPcm(x);
    s.relativeNote = static_cast<std::int8_t>(rel);
    s.finetune = static_cast<std::int8_t>(fine);
    return s;
}

Sample makeDrum(const std::string& name, const std::vector<double>& x, double rate) {
    return makeSample(name, x, rate, kMiddleC);
}

}  // namespace xmgen
