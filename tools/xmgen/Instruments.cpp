#include "tools/xmgen/Instruments.h"

#include "tools/xmgen/Synth.h"

#include <algorithm>
#include <array>
#include <string>

namespace xmgen {
namespace {

// Loudness of each instrument (index = instrument number - 1), so that a
// note at level 64 sits right in the mix.
constexpr std::array<int, 18> kLoudness = {
    40, 54, 64, 56, 58, 30,  // guitar, steel drum, brass, marimba, organ, bass
    40, 44, 40, 64, 36, 44,  // kick, kick + clave, timbale, shaker, clave, conga open
    44, 48, 30, 40, 30, 64,  // slap, tumba, cowbell, bongo, guiro, sleigh bells
};

const char* const kCredits[kInstrumentSlots - 18] = {
    "",
    "  \"Feliz\"",
    "  by Ostrik",
    "",
    "for Yulebox 2004",
    "Kvarlo",
    "",
    "every sound here is",
    "made by numbers:",
    "plucked strings, bars,",
    "pans, horns and drums",
    "",
    "Merry Christmas and",
    "a happy New Year!",
};

// Held until key-off, then a fall to silence over `release` ticks.
Envelope release(std::uint16_t ticks) { return Envelope{{{0, 64}, {ticks, 0}}, 0}; }

Instrument pitched(Sample s, std::uint16_t releaseTicks) {
    Instrument ins;
    ins.name = s.name;
    ins.samples.push_back(std::move(s));
    ins.volumeEnvelope = release(releaseTicks);
    return ins;
}

Instrument drum(Sample s) {
    Instrument ins;
    ins.name = s.name;
    ins.samples.push_back(std::move(s));
    return ins;
}

}  // namespace

std::vector<Instrument> makeInstruments() {
    std::vector<Instrument> list = {
        pitched(nylonGuitar(), 10),
        pitched(steelDrum(), 12),
        pitched(brass(), 8),
        pitched(marimba(), 8),
        pitched(organ(), 6),
        pitched(bass(), 5),
        drum(kick()),
        drum(kickAndClave()),
        drum(timbale()),
        drum(shaker()),
        drum(clave()),
        drum(congaOpen()),
        drum(congaSlap()),
        drum(congaLow()),
        drum(cowbell()),
        drum(bongo()),
        drum(guiro()),
        drum(sleighBells()),
    };
    Instrument& horns = list[kBrass - 1];
    horns.volumeEnvelope = Envelope{{{0, 64}, {12, 52}, {20, 0}}, 1};
    horns.vibratoSweep = 40;
    horns.vibratoDepth = 3;
    horns.vibratoRate = 12;
    list[kOrgan - 1].vibratoDepth = 2;
    list[kOrgan - 1].vibratoRate = 20;
    for (const char* credit : kCredits) {
        Instrument slot;
        slot.name = credit;
        list.push_back(slot);
    }
    return list;
}

std::uint8_t volumeFor(Ins ins, int level) {
    const int v = std::clamp(level, 0, 64) * kLoudness.at(ins - 1) / 64;
    return static_cast<std::uint8_t>(0x10 + v);
}

}  // namespace xmgen
