// Encodes a WAV file to MP3 with the lame command-line encoder.
#pragma once

#include <string>

namespace mp3gen {

// MPEG-1 Layer III, constant 128 kbit/s, joint stereo, a CRC in every
// frame, no ID3 tag and no Xing/LAME information frame. Throws if lame
// cannot be started or fails.
void encodeMp3(const std::string& wavPath, const std::string& mp3Path);

}  // namespace mp3gen
