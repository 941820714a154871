// A walker over the frames of an MPEG audio file, reading each header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace modstream {

struct FrameHeader {
    std::size_t offset = 0;
    std::size_t size = 0;  // bytes, header included
    int versionBits = 0;   // 3 = MPEG-1
    int layerBits = 0;     // 1 = Layer III
    bool crcPresent = false;
    int bitrateKbps = 0;  // 0 for the free or bad index
    int sampleRate = 0;   // 0 for the reserved index
    int modeBits = 0;     // 1 = joint stereo
    bool crcMatches = false;
};

// Walks from the first byte; stops at the first position without a frame
// sync and returns the frames read up to there.
std::vector<FrameHeader> walkFrames(const std::vector<std::uint8_t>& file);

}  // namespace modstream
