// The in-memory form of an Extended Module (XM, format version 0x0104) and
// its serialiser. All multi-byte fields are little-endian in the file.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace xmgen {

// One cell of a pattern: note 1..96 (1 = C-0), 97 = key off, 0 = none;
// instrument 1..128 or 0; volume column byte (0x10..0x50 sets 0..64);
// effect number and parameter.
struct Cell {
    std::uint8_t note = 0;
    std::uint8_t instrument = 0;
    std::uint8_t volume = 0;
    std::uint8_t effect = 0;
    std::uint8_t param = 0;
};

inline constexpr std::uint8_t kKeyOff = 97;
inline constexpr int kChannels = 4;

using Row = std::array<Cell, kChannels>;

struct Pattern {
    std::vector<Row> rows;
};

// Envelope points are (tick, value 0..64).
struct Envelope {
    std::vector<std::pair<std::uint16_t, std::uint16_t>> points;
    int sustain = -1;  // point index, or -1 for none
};

struct Sample {
    std::string name;
    std::vector<std::int16_t> pcm;  // 16-bit mono
    std::uint32_t loopStart = 0;    // in sample frames
    std::uint32_t loopLength = 0;   // 0 = no loop
    std::uint8_t volume = 64;
    std::int8_t finetune = 0;  // 1/128 semitone
    std::int8_t relativeNote = 0;
    std::uint8_t panning = 128;
};

struct Instrument {
    std::string name;
    std::vector<Sample> samples;  // empty = an unused slot
    Envelope volumeEnvelope;      // no points = envelope off
    std::uint16_t fadeout = 0;
    std::uint8_t vibratoDepth = 0;
    std::uint8_t vibratoRate = 0;
    std::uint8_t vibratoSweep = 0;
};

struct Module {
    std::string name;
    std::string tracker;
    std::uint16_t songLength = 0;
    std::uint16_t restartPosition = 0;
    std::uint16_t speed = 6;
    std::uint16_t bpm = 125;
    std::array<std::uint8_t, 256> orders{};
    std::vector<Pattern> patterns;
    std::vector<Instrument> instruments;
};

std::vector<std::uint8_t> serialise(const Module& module);

}  // namespace xmgen
