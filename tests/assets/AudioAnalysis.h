// Measures on rendered mono 16-bit audio at 44100 Hz.
#pragma once

#include <cstdint>
#include <set>
#include <vector>

namespace sidtunes {

// Root mean square around the mean (the SID output carries a DC offset).
double rms(const std::vector<std::int16_t>& samples, std::size_t first, std::size_t count);

// The lowest RMS of any window of `seconds`, windows stepped by a quarter
// of their length.
double quietestWindow(const std::vector<std::int16_t>& samples, double seconds);

// Semitone numbers (MIDI style, 69 = A 440 Hz) of the strongest partial
// between 60 Hz and 2 kHz in each 4096-sample block that is not silent.
std::set<int> dominantPitches(const std::vector<std::int16_t>& samples);

}  // namespace sidtunes
