// Mixes the performed notes into the finished stereo track.
#pragma once

#include "tools/mp3gen/Voices.h"

#include <cstdint>
#include <vector>

namespace mp3gen {

// Renders every event, adds the room, compresses, drives the peaks into a
// limiter at about -2 dBFS (which sets the track's loudness: about
// -15 LUFS) and fades the last moment to silence. Returns `frames` stereo frames as
// interleaved 16-bit samples. Throws if a note would sound past the end.
std::vector<std::int16_t> mixdown(const std::vector<Event>& events, std::size_t frames);

}  // namespace mp3gen
