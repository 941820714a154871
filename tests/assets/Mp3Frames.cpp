/*
 * Steps from header to header through an MPEG audio file held in memory, computing each frame's
 * length to find the next one. Where a frame says it carries a checksum, the sum is worked out
 * again and compared with the stored one. Lengths are known for MPEG-1 Layer III alone, so a
 * header of another kind ends the walk and is not listed.
 */
#include "tests/assets/Mp3Frames.h"

#include <array>

namespace modstream {
namespace {

// Indexed by the header's 4-bit field. The zeros at both ends mark indexes without a usable rate,
// and walkFrames stops on them.
constexpr std::array<int, 16> kMpeg1Layer3Kbps = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
constexpr std::array<int, 4> kMpeg1Rates = {44100, 48000, 32000, 0};
constexpr std::size_t kStereoSideInfo = 32;

// CRC-16 (polynomial 0x8005, start 0xFFFF) as MPEG audio frames carry it.
std::uint16_t crc16(std::uint16_t crc, std::uint8_t byte) {
    for (int bit = 7; bit >= 0; --bit) {
        const bool top = ((crc >> 15) ^ (byte >> bit)) & 1;
        crc = static_cast<std::uint16_t>(crc << 1);
        if (top) {
            crc ^= 0x8005;
        }
    }
    return crc;
}

// The CRC covers the header's last two bytes and the side information.
bool crcMatches(const std::vector<std::uint8_t>& f, std::size_t at) {
    // Header, stored CRC and side information take 4 + 2 + 32 = 38 bytes.
    if (at + 6 + kStereoSideInfo > f.size()) {
        return false;
    }
    std::uint16_t crc = 0xFFFF;
    crc = crc16(crc, f[at + 2]);
    crc = crc16(crc, f[at + 3]);
    for (std::size_t i = 0; i < kStereoSideInfo; ++i) {
        crc = crc16(crc, f[at + 6 + i]);
    }
    return crc == ((f[at + 4] << 8) | f[at + 5]);
}

}  // namespace

std::vector<FrameHeader> walkFrames(const std::vector<std::uint8_t>& f) {
    std::vector<FrameHeader> frames;
    std::size_t at = 0;
    while (at + 4 <= f.size() && f[at] == 0xFF && (f[at + 1] & 0xE0) == 0xE0) {
        FrameHeader h;
        h.offset = at;
        h.versionBits = (f[at + 1] >> 3) & 3;
        h.layerBits = (f[at + 1] >> 1) & 3;
        h.crcPresent = (f[at + 1] & 1) == 0;
        const bool mpeg1Layer3 = h.versionBits == 3 && h.layerBits == 1;
        h.bitrateKbps = mpeg1Layer3 ? kMpeg1Layer3Kbps[f[at + 2] >> 4] : 0;
        h.sampleRate = mpeg1Layer3 ? kMpeg1Rates[(f[at + 2] >> 2) & 3] : 0;
        h.modeBits = f[at + 3] >> 6;
        if (h.bitrateKbps == 0 || h.sampleRate == 0) {
            break;
        }
        const int padding = (f[at + 2] >> 1) & 1;
        // 128 kbps at 44100 Hz gives 18432000 / 44100 = 417 bytes, or 418 with the padding bit
        // set. The last frame may reach past the end of the file, which the caller can tell from
        // offset + size.
        h.size = static_cast<std::size_t>(144 * 1000 * h.bitrateKbps / h.sampleRate + padding);
        h.crcMatches = h.crcPresent && crcMatches(f, at);
        frames.push_back(h);
        at += h.size;
    }
    return frames;
}

}  // namespace modstream
