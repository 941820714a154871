// Pitch names and chord symbols, as both generators write their scores.
#pragma once

#include <string>
#include <vector>

namespace synth {

struct Chord {
    int root = 0;                // pitch class, C = 0
    std::vector<int> intervals;  // semitones above the root, root first
};

// MIDI number of a pitch name such as "C4" (60), "F#4" or "Bb3".
int parsePitch(const std::string& name);

// "G", "Em", "D7", "Am7", "Cmaj7", "Bdim".
Chord parseChord(const std::string& name);

// Whether `midi` is one of the chord's tones, in any octave.
bool inChord(const Chord& chord, int midi);

// The chord tone at or above `floor`, counted `index` tones upwards.
int chordTone(const Chord& chord, int floor, int index);

}  // namespace synth
