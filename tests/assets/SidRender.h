// Renders a PSID tune from memory through libsidplay2 with the reSID
// emulation, as the SID player does: 44100 Hz, 16-bit, mono.
#pragma once

#include <cstdint>
#include <vector>

namespace sidtunes {

constexpr int kSampleRate = 44100;

// mutedVoices: bit n mutes SID voice n (0..2). Empty result if the tune
// does not load.
std::vector<std::int16_t> renderTune(const std::vector<std::uint8_t>& psid, int seconds, unsigned mutedVoices = 0);

}  // namespace sidtunes
