#include "tools/mp3gen/Voices.h"

#include <algorithm>
#include <array>

namespace mp3gen {
namespace {

std::size_t framesFor(double seconds) { return static_cast<std::size_t>(seconds * kRate); }

double at(std::size_t i) { return static_cast<double>(i) / kRate; }

// A sine that turns by a fixed angle each sample (a rotating phasor).
class Phasor {
public:
    explicit Phasor(double hz) : stepCos_(std::cos(kTwoPi * hz / kRate)), stepSin_(std::sin(kTwoPi * hz / kRate)) {}
    double next() {
        const double c = c_ * stepCos_ - s_ * stepSin_;
        s_ = s_ * stepCos_ + c_ * stepSin_;
        c_ = c;
        return s_;
    }

private:
    double stepCos_, stepSin_;
    double c_ = 1.0, s_ = 0.0;
};

struct Partial {
    double ratio, level, decay;  // decay: seconds to 1/e
};

// Decaying partials, damped after `held` seconds with `damp` (0 = ring on).
std::vector<double> struck(double hz, const std::vector<Partial>& partials, double seconds, double held, double damp) {
    std::vector<double> x(framesFor(seconds), 0.0);
    for (const Partial& p : partials) {
        if (hz * p.ratio > 0.45 * kRate) {
            continue;
        }
        Phasor osc(hz * p.ratio);
        const double fall = std::exp(-1.0 / (p.decay * kRate));
        double level = p.level;
        for (double& v : x) {
            v += level * osc.next();
            level *= fall;
        }
    }
    const double dampFall = damp > 0.0 ? std::exp(-1.0 / (damp * kRate)) : 1.0;
    double gain = 1.0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        if (at(i) > held) {
            gain *= dampFall;
        }
        x[i] *= gain * std::min(1.0, at(i) / 0.0015);
    }
    return x;
}

Stereo place(const std::vector<double>& mono, double gain, double pan) {
    const PanGains g = panGains(pan);
    Stereo out(mono.size());
    for (std::size_t i = 0; i < mono.size(); ++i) {
        out.left[i] = mono[i] * gain * g.left;
        out.right[i] = mono[i] * gain * g.right;
    }
    return out;
}

// A music-box bell: mostly the fundamental and its octave, with a bright
// strike that grows with the velocity. Dampers fall when the key lifts.
Stereo celesta(const Event& e) {
    const double hz = midiHz(e.midi);
    const double ring = std::clamp(1.6 * std::sqrt(523.0 / hz), 0.5, 2.5);
    const auto x = struck(hz,
                          {{1.0, 1.0, ring},
                           {2.0, 0.25 + 0.2 * e.velocity, ring * 0.35},
                           {3.0, 0.07, ring * 0.18},
                           {4.16, 0.1 * e.velocity, 0.02},
                           {5.9, 0.1 * e.velocity, 0.015},
                           {8.3, 0.07 * e.velocity, 0.01}},
                          e.length + 1.0, e.length, 0.18);
    return place(x, 0.3 * e.velocity, e.pan);
}

// Metal bars: the inharmonic modes of a free bar, ringing long.
Stereo glockenspiel(const Event& e) {
    const auto x = struck(midiHz(e.midi), {{1.0, 1.0, 1.5}, {2.76, 0.3, 0.35}, {5.40, 0.12, 0.12}, {8.93, 0.05, 0.05}},
                          2.5, 2.5, 0.0);
    return place(x, 0.22 * e.velocity, e.pan);
}

// A smooth rise over `attack`, held while the key is down, then an
// exponential fall with time constant `release`; one value per sample.
class Envelope {
public:
    Envelope(double length, double attack, double release)
        : held_(static_cast<std::size_t>(length * kRate)),
          attack_(attack * kRate),
          fall_(std::exp(-1.0 / (release * kRate))) {}
    double next() {
        if (i_ < held_) {
            const double r = std::min(1.0, static_cast<double>(i_++) / attack_);
            level_ = r * r * (3.0 - 2.0 * r);
        } else {
            level_ *= fall_;
        }
        return level_;
    }

private:
    std::size_t held_;
    double attack_, fall_;
    std::size_t i_ = 0;
    double level_ = 0.0;
};

struct Bow {
    double attack, release, cutoff, gain;
    std::array<double, 3> cents;  // the three players' detuning
    std::array<double, 3> pans;
};

// A string section: three detuned band-limited saws, each its own player
// placed across the stereo field, through a gentle low-pass, with a
// vibrato that comes in after the attack.
Stereo strings(const Event& e, const Bow& bow) {
    const double hz = midiHz(e.midi);
    Stereo out(framesFor(e.length + 4.0 * bow.release));
    Rng rng(e.seed);
    for (std::size_t k = 0; k < 3; ++k) {
        Saw saw(0.5 * (rng.next() + 1.0));
        Biquad lowPass = Biquad::lowPass(std::min(bow.cutoff, hz * 8.0), 0.7, kRate);
        Envelope env(e.length, bow.attack, bow.release);
        Phasor vibrato(5.0 + 0.4 * rng.next());
        const PanGains g = panGains(std::clamp(e.pan + bow.pans[k], -1.0, 1.0));
        const double f = hz * std::pow(2.0, bow.cents[k] / 1200.0);
        const double gain = bow.gain * e.velocity;
        for (std::size_t i = 0; i < out.frames(); ++i) {
            const double depth = 0.0025 * std::min(1.0, at(i) / 0.6);
            const double v = lowPass(saw.next(f * (1.0 + depth * vibrato.next()))) * env.next() * gain;
            out.left[i] += v * g.left;
            out.right[i] += v * g.right;
        }
    }
    return out;
}

// A flute: a near-sine with a little breath, and a vibrato that blooms.
Stereo flute(const Event& e) {
    const double hz = midiHz(e.midi);
    std::vector<double> x(framesFor(e.length + 0.5), 0.0);
    Rng rng(e.seed);
    Biquad breath = Biquad::bandPass(hz * 2.0, 2.0, kRate);
    Envelope env(e.length, 0.06, 0.09);
    double phase = 0.0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        const double t = at(i);
        const double vibrato = 0.004 * std::clamp((t - 0.25) / 0.4, 0.0, 1.0) * std::sin(kTwoPi * 5.0 * t);
        phase = std::fmod(phase + kTwoPi * hz * (1.0 + vibrato) / kRate, kTwoPi);
        const double tone = std::sin(phase) + 0.22 * std::sin(2.0 * phase) + 0.07 * std::sin(3.0 * phase);
        x[i] = env.next() * (tone + 0.9 * breath(rng.next()) * (0.4 + 0.6 * std::exp(-t / 0.08)));
    }
    return place(x, 0.24 * e.velocity, e.pan);
}

// A plucked upright bass: harmonics that die away faster the higher they
// are, a soft finger thump, dampened when the note ends.
Stereo bass(const Event& e) {
    std::vector<Partial> partials;
    for (int n = 1; n <= 8; ++n) {
        partials.push_back({static_cast<double>(n), std::pow(n, -1.3), 1.1 / std::pow(n, 0.9)});
    }
    auto x = struck(midiHz(e.midi), partials, e.length + 0.5, e.length, 0.07);
    Rng rng(e.seed);
    Biquad thump = Biquad::lowPass(180.0, 0.7, kRate);
    for (std::size_t i = 0; i < std::min<std::size_t>(x.size(), framesFor(0.03)); ++i) {
        x[i] += 1.5 * thump(rng.next()) * (1.0 - at(i) / 0.03);
    }
    return place(x, 0.22 * e.velocity, e.pan);
}

// A strap of small bells, shaken: each bell struck a few milliseconds
// after the other, over a hiss of high noise.
Stereo sleighBells(const Event& e) {
    std::vector<double> x(framesFor(0.5), 0.0);
    Rng rng(e.seed);
    for (int bell = 0; bell < 8; ++bell) {
        const double hz = 3000.0 + 1700.0 * (rng.next() + 1.0);
        const auto offset = framesFor((rng.next() + 1.0) * 0.018);
        const auto ring = struck(hz, {{1.0, 1.0, 0.07}, {1.47, 0.5, 0.045}, {2.09, 0.3, 0.03}}, 0.4, 0.4, 0.0);
        for (std::size_t i = 0; i < ring.size() && i + offset < x.size(); ++i) {
            x[i + offset] += ring[i];
        }
    }
    Biquad hiss = Biquad::highPass(7000.0, 0.7, kRate);
    for (std::size_t i = 0; i < x.size(); ++i) {
        x[i] += 1.2 * hiss(rng.next()) * std::exp(-at(i) / 0.05);
    }
    return place(x, 0.3 * e.velocity, e.pan);
}

// A shaker: seeds in a gourd, a short hiss above 5 kHz that swells in and
// falls away within a sixteenth note.
Stereo shaker(const Event& e) {
    std::vector<double> x(framesFor(0.18), 0.0);
    Rng rng(e.seed);
    Biquad low = Biquad::highPass(5200.0, 0.7, kRate);
    Biquad high = Biquad::lowPass(11000.0, 0.7, kRate);
    for (std::size_t i = 0; i < x.size(); ++i) {
        const double t = at(i);
        const double swell = t < 0.012 ? t / 0.012 : std::exp(-(t - 0.012) / 0.04);
        x[i] = high(low(rng.next())) * swell;
    }
    return place(x, 0.7 * e.velocity, e.pan);
}

// A soft felt kick: a low sine falling in pitch.
Stereo kick(const Event& e) {
    std::vector<double> x(framesFor(0.45), 0.0);
    double phase = 0.0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        const double t = at(i);
        phase += kTwoPi * 50.0 * (1.0 + 1.2 * std::exp(-t / 0.025)) / kRate;
        x[i] = std::sin(phase) * std::exp(-t / 0.16) * std::min(1.0, t / 0.002);
    }
    return place(x, 0.7 * e.velocity, e.pan);
}

Stereo triangle(const Event& e) {
    const auto x =
        struck(1250.0, {{1.0, 0.5, 1.6}, {2.13, 0.7, 1.3}, {3.31, 0.6, 1.0}, {4.62, 0.4, 0.8}, {6.0, 0.3, 0.6}}, 2.2,
               2.2, 0.0);
    return place(x, 0.05 * e.velocity, e.pan);
}

}  // namespace

Stereo renderVoice(const Event& e) {
    switch (e.voice) {
    case Voice::Celesta:
        return celesta(e);
    case Voice::Glockenspiel:
        return glockenspiel(e);
    case Voice::StringPad:
        return strings(e, {0.45, 0.5, 3200.0, 0.05, {-7.0, 0.0, 6.0}, {-0.8, 0.0, 0.8}});
    case Voice::StringLead:
        return strings(e, {0.09, 0.3, 6000.0, 0.16, {-5.0, 0.0, 4.0}, {-0.4, 0.0, 0.4}});
    case Voice::Flute:
        return flute(e);
    case Voice::Bass:
        return bass(e);
    case Voice::SleighBells:
        return sleighBells(e);
    case Voice::Kick:
        return kick(e);
    case Voice::Triangle:
        return triangle(e);
    case Voice::Shaker:
        return shaker(e);
    }
    return Stereo{};
}

double reverbSend(Voice v) {
    switch (v) {
    case Voice::Celesta:
        return 0.35;
    case Voice::Glockenspiel:
        return 0.45;
    case Voice::StringPad:
        return 0.45;
    case Voice::StringLead:
        return 0.3;
    case Voice::Flute:
        return 0.3;
    case Voice::Bass:
        return 0.06;
    case Voice::SleighBells:
        return 0.25;
    case Voice::Kick:
        return 0.04;
    case Voice::Triangle:
        return 0.4;
    case Voice::Shaker:
        return 0.15;
    }
    return 0.0;
}

}  // namespace mp3gen
