// Small parsers for the words of the tune notation: note names, numbers,
// waveforms, chords.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sidmusic {

// "c4" = 48, "c#4" = 49, "bb3" = 46; A-4 (57) is 440 Hz.
std::optional<int> parseNoteName(const std::string& word);

int parseDecimal(const std::string& word);
int parseHex(const std::string& word);
std::uint8_t parseHexByte(const std::string& word);

// "lp", "bp", "hp", "notch": the SID filter mode bits.
int parseFilterMode(const std::string& word);

// "pulse", "saw", "tri", "noise", "sawtri", "pulsetri", "pulsesaw", "off".
std::uint8_t parseWaveform(const std::string& word);

// "maj", "min", "7", ... or semitone offsets written "0.4.7.12".
std::vector<int> parseChord(const std::string& word);

std::vector<std::string> split(const std::string& text, char separator);

}  // namespace sidmusic
