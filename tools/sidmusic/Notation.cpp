/*
 * Turns single words of the notation into numbers, register bits or lists of offsets, keeping no
 * state between calls. A malformed word raises std::runtime_error, except in parseNoteName, which
 * returns nullopt and leaves the message to its caller.
 */
#include "tools/sidmusic/Notation.h"

#include <cctype>
#include <map>
#include <stdexcept>

namespace sidmusic {

// The result is semitone plus 12 per octave: "bb3" is 11 - 1 + 36 = 46. Just one octave digit is
// accepted. The range is left to the caller, since "cb0" gives -1 and "b#9" gives 120.
std::optional<int> parseNoteName(const std::string& word) {
    static const int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // a b c d e f g
    if (word.size() < 2 || word[0] < 'a' || word[0] > 'g') {
        return std::nullopt;
    }
    int note = kSemitone[word[0] - 'a'];
    std::size_t pos = 1;
    if (word[pos] == '#' || (word[pos] == 'b' && pos + 1 < word.size())) {
        note += word[pos] == '#' ? 1 : -1;
        ++pos;
    }
    if (pos + 1 != word.size() || !std::isdigit(static_cast<unsigned char>(word[pos]))) {
        return std::nullopt;
    }
    return note + 12 * (word[pos] - '0');
}

// std::stoi stops at the first odd character, so the used count must cover the whole word: "12x"
// is refused. Its own exceptions are not runtime_errors, so they are turned into one here, which
// Parser::run can catch and give a line number.
static int parseInteger(const std::string& word, int base) {
    std::size_t used = 0;
    int value = 0;
    try {
        value = std::stoi(word, &used, base);
    } catch (const std::exception&) {
        used = 0;
    }
    // After a failed stoi, used is 0, which equals the size of an empty word; hence the separate
    // test.
    if (word.empty() || used != word.size()) {
        throw std::runtime_error("not a number: '" + word + "'");
    }
    return value;
}

int parseDecimal(const std::string& word) { return parseInteger(word, 10); }
int parseHex(const std::string& word) { return parseInteger(word, 16); }

std::uint8_t parseHexByte(const std::string& word) {
    const int value = parseHex(word);
    if (value < 0 || value > 0xff) {
        throw std::runtime_error("not a byte: '" + word + "'");
    }
    return static_cast<std::uint8_t>(value);
}

int parseFilterMode(const std::string& word) {
    // Modes are bits that combine: notch is low pass 1 plus high pass 4.
    static const std::map<std::string, int> kModes = {{"lp", 1}, {"bp", 2}, {"hp", 4}, {"notch", 5}};
    auto found = kModes.find(word);
    if (found == kModes.end()) {
        throw std::runtime_error("unknown filter mode '" + word + "'");
    }
    return found->second;
}

std::uint8_t parseWaveform(const std::string& word) {
    static const std::map<std::string, std::uint8_t> kWaves = {
        {"off", 0x00},   {"tri", 0x10},    {"saw", 0x20},      {"pulse", 0x40},
        {"noise", 0x80}, {"sawtri", 0x30}, {"pulsetri", 0x50}, {"pulsesaw", 0x60},
    };
    auto found = kWaves.find(word);
    if (found == kWaves.end()) {
        throw std::runtime_error("unknown waveform '" + word + "'");
    }
    return found->second;
}

std::vector<int> parseChord(const std::string& word) {
    static const std::map<std::string, std::vector<int>> kChords = {
        {"maj", {0, 4, 7}},      {"min", {0, 3, 7}},     {"7", {0, 4, 7, 10}}, {"m7", {0, 3, 7, 10}},
        {"maj7", {0, 4, 7, 11}}, {"6", {0, 4, 7, 9}},    {"m6", {0, 3, 7, 9}}, {"sus4", {0, 5, 7}},
        {"sus2", {0, 2, 7}},     {"dim", {0, 3, 6}},     {"aug", {0, 4, 8}},   {"add9", {0, 4, 7, 14}},
        {"9", {0, 4, 10, 14}},   {"m9", {0, 3, 10, 14}}, {"5", {0, 7}},        {"oct", {0, 12}},
    };
    // Names win over numbers, so "7" is the four-note chord and not the single offset 7.
    auto found = kChords.find(word);
    if (found != kChords.end()) {
        return found->second;
    }
    std::vector<int> offsets;
    for (const std::string& part : split(word, '.')) {
        offsets.push_back(parseDecimal(part));
    }
    if (offsets.empty()) {
        throw std::runtime_error("empty chord");
    }
    return offsets;
}

// Empty text gives no parts, but a trailing separator gives an empty last one: "a," becomes "a"
// and "".
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string current;
    for (char c : text) {
        if (c == separator) {
            parts.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty() || !parts.empty()) {
        parts.push_back(current);
    }
    return parts;
}

}  // namespace sidmusic
