/*
 * Turns note names and chord symbols into numbers and picks chord tones by pitch. Both parsers
 * share the reader for letter and accidental, then judge what is left of the name: one octave
 * digit for a pitch, a known suffix for a chord. Bad spelling throws.
 */
#include "tools/synth/Pitch.h"

#include <stdexcept>

namespace synth {
namespace {

int pitchClass(char letter) {
    switch (letter) {
    case 'C':
        return 0;
    case 'D':
        return 2;
    case 'E':
        return 4;
    case 'F':
        return 5;
    case 'G':
        return 7;
    case 'A':
        return 9;
    case 'B':
        return 11;
    default:
        throw std::invalid_argument(std::string("bad note letter ") + letter);
    }
}

// Reads the letter and an optional sharp or flat; returns the semitone
// above the C of the same octave (-1 for Cb, 12 for B#) and advances `pos`.
int readSemitone(const std::string& s, std::size_t& pos) {
    int semitone = pitchClass(s.at(pos++));
    if (pos < s.size() && (s[pos] == '#' || s[pos] == 'b')) {
        semitone += s[pos++] == '#' ? 1 : -1;
    }
    return semitone;
}

struct Quality {
    const char* suffix;
    std::vector<int> intervals;
};

const std::vector<Quality>& qualities() {
    static const std::vector<Quality> table = {
        {"", {0, 4, 7}},       {"m", {0, 3, 7}},        {"7", {0, 4, 7, 10}},
        {"m7", {0, 3, 7, 10}}, {"maj7", {0, 4, 7, 11}}, {"dim", {0, 3, 6}},
    };
    return table;
}

}  // namespace

int parsePitch(const std::string& name) {
    std::size_t pos = 0;
    const int semitone = readSemitone(name, pos);
    if (pos + 1 != name.size() || name[pos] < '0' || name[pos] > '8') {
        throw std::invalid_argument("bad pitch " + name);
    }
    // No wrap here, so an accidental may cross the octave: Cb4 is 5 * 12 - 1 = 59, the same key as
    // B3.
    return (name[pos] - '0' + 1) * 12 + semitone;
}

Chord parseChord(const std::string& name) {
    std::size_t pos = 0;
    Chord chord;
    // Wraps Cb from -1 to 11 and B# from 12 to 0.
    chord.root = (readSemitone(name, pos) + 12) % 12;
    const std::string suffix = name.substr(pos);
    for (const Quality& q : qualities()) {
        if (suffix == q.suffix) {
            chord.intervals = q.intervals;
            return chord;
        }
    }
    throw std::invalid_argument("bad chord " + name);
}

bool inChord(const Chord& chord, int midi) {
    // Adding 12 keeps the remainder non-negative for pitches below the root: midi 0 over root 9
    // gives -9, then 3.
    const int interval = ((midi - chord.root) % 12 + 12) % 12;
    for (int i : chord.intervals) {
        if (i == interval) {
            return true;
        }
    }
    return false;
}

int chordTone(const Chord& chord, int floor, int index) {
    // C major from floor 60 with index 3 passes 60, 64 and 67 and returns 72. The loop has no
    // upper bound, so the chord needs intervals and `index` must not be negative.
    for (int pitch = floor;; ++pitch) {
        if (inChord(chord, pitch) && index-- == 0) {
            return pitch;
        }
    }
}

}  // namespace synth
