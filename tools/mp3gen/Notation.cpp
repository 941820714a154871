/*
 * Reads melody lines and chord strings into lists timed in beats. Both parsers walk the tokens
 * between spaces with a running position: lines count whole eighths, so the bar check is exact,
 * and chords count beats. A bar of the wrong size throws std::invalid_argument. Neither knows of
 * transposition or of where a section starts; the arranger adds those.
 */
#include "tools/mp3gen/Notation.h"

#include <sstream>
#include <stdexcept>

namespace mp3gen {
namespace {

constexpr int kEighthsPerBar = 2 * kBeatsPerBar;

std::vector<std::string> split(const std::string& s, char separator) {
    std::vector<std::string> parts;
    std::stringstream in(s);
    std::string part;
    while (std::getline(in, part, separator)) {
        parts.push_back(part);
    }
    return parts;
}

}  // namespace

std::vector<Note> parseLine(const std::string& text) {
    std::vector<Note> notes;
    std::istringstream in(text);
    std::string token;
    int eighth = 0;
    int downbeat = 0;
    int barStart = 0;
    while (in >> token) {
        if (token == ">") {
            // Restarting the bar here keeps the pickup out of the six-eighths check.
            downbeat = barStart = eighth;
        } else if (token == "|") {
            if (eighth - barStart != kEighthsPerBar) {
                throw std::invalid_argument("a bar of " + std::to_string(eighth - barStart) + " eighths in: " + text);
            }
            barStart = eighth;
        } else {
            const std::size_t colon = token.find(':');
            if (colon == std::string::npos) {
                throw std::invalid_argument("token without length: " + token);
            }
            const std::string pitch = token.substr(0, colon);
            const int length = std::stoi(token.substr(colon + 1));
            notes.push_back({pitch == "-" ? -1 : synth::parsePitch(pitch), eighth / 2.0, length / 2.0});
            eighth += length;
        }
    }
    // Also catches a full last bar without its closing "|".
    if (eighth != barStart) {
        throw std::invalid_argument("a line ends inside a bar: " + text);
    }
    for (Note& n : notes) {
        // Shifted only now because the downbeat is unknown while the pickup is read. "D4:2 > G4:2"
        // puts D4 at beat -1 and G4 at 0.
        n.beat -= downbeat / 2.0;
    }
    return notes;
}

std::vector<ChordSpan> parseChords(const std::string& text) {
    std::vector<ChordSpan> spans;
    std::istringstream in(text);
    std::string token;
    double beat = 0.0;
    while (in >> token) {
        if (token == "~" && !spans.empty()) {
            spans.back().beats += kBeatsPerBar;
            beat += kBeatsPerBar;
            continue;
        }
        const std::vector<std::string> beats = split(token, ',');
        if (beats.size() != 1 && beats.size() != kBeatsPerBar) {
            throw std::invalid_argument("a bar of chords needs one or three: " + token);
        }
        const double each = static_cast<double>(kBeatsPerBar) / static_cast<double>(beats.size());
        const std::size_t barStart = spans.size();
        for (const std::string& name : beats) {
            const Chord chord = parseChord(name);
            // Only spans begun in this bar may grow: "C,D7,D7" gives one beat of C and two of D7,
            // while the same chord in the next bar starts a new span and is struck again.
            const bool same = spans.size() > barStart && spans.back().chord.root == chord.root &&
                              spans.back().chord.intervals == chord.intervals;
            if (same) {
                spans.back().beats += each;
            } else {
                spans.push_back({beat, each, chord});
            }
            beat += each;
        }
    }
    return spans;
}

}  // namespace mp3gen
