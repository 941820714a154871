/*
 * Builds a whole WAV image in memory and writes it out in one go. The header needs the sample byte
 * count up front, so it is taken from the vector's size before a byte is laid down.
 */
#include "tools/mp3gen/Wav.h"

#include <fstream>
#include <stdexcept>

namespace mp3gen {
namespace {

// Lowest byte first, as RIFF requires: 36 in four bytes becomes 24 00 00 00.
void put(std::vector<char>& b, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        b.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    }
}

void tag(std::vector<char>& b, const char* four) { b.insert(b.end(), four, four + 4); }

}  // namespace

void writeWav(const std::string& path, const std::vector<std::int16_t>& interleaved) {
    constexpr std::uint32_t kRate = 44100;
    constexpr std::uint32_t kBlock = 4;  // two channels of two bytes
    const auto dataBytes = static_cast<std::uint32_t>(interleaved.size() * 2);
    std::vector<char> b;
    tag(b, "RIFF");
    // Bytes after this field: 4 for WAVE, 24 for the fmt chunk, 8 for the data chunk's header.
    put(b, 36 + dataBytes, 4);
    tag(b, "WAVE");
    tag(b, "fmt ");
    put(b, 16, 4);
    put(b, 1, 2);  // PCM
    put(b, 2, 2);
    put(b, kRate, 4);
    put(b, kRate * kBlock, 4);
    put(b, kBlock, 2);
    put(b, 16, 2);
    tag(b, "data");
    put(b, dataBytes, 4);
    for (std::int16_t s : interleaved) {
        put(b, static_cast<std::uint16_t>(s), 2);
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(b.data(), static_cast<std::streamsize>(b.size()));
    if (!out.flush()) {
        throw std::runtime_error("cannot write " + path);
    }
}

}  // namespace mp3gen
