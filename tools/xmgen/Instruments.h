// The 32 instrument slots of the module: 18 synthesised instruments, then
// empty slots whose names carry the credits, as trackers' users do.
#pragma once

#include "tools/xmgen/XmFormat.h"

#include <cstdint>
#include <vector>

namespace xmgen {

enum Ins : std::uint8_t {
    kGuitar = 1,
    kSteelDrum,
    kBrass,
    kMarimba,
    kOrgan,
    kBass,
    kKick,
    kKickClave,
    kTimbale,
    kShaker,
    kClave,
    kCongaOpen,
    kCongaSlap,
    kCongaLow,
    kCowbell,
    kBongo,
    kGuiro,
    kSleighBells,
};

inline constexpr int kInstrumentSlots = 32;

std::vector<Instrument> makeInstruments();

// The volume-column byte (0x10..0x50) for instrument `ins` at `level`
// 0..64: the instrument's own loudness scaled by the note's level.
std::uint8_t volumeFor(Ins ins, int level);

}  // namespace xmgen
