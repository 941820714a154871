// A canonical RIFF/WAVE file: 16-bit PCM, stereo, 44100 Hz.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mp3gen {

// Writes interleaved stereo samples; throws on failure.
void writeWav(const std::string& path, const std::vector<std::int16_t>& interleaved);

}  // namespace mp3gen
