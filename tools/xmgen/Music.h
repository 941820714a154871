// Pitches, chords and the small text notation the song is written in.
//
// A voice is a list of tokens "pitch:rows", e.g. "F#5:3 -:2 G5:4!",
// with "-" a rest, "!" an accent and "|" a bar line. One row is a
// sixteenth note; every bar holds 16 rows, which the parser checks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace xmgen {

inline constexpr int kRowsPerBar = 16;

struct Note {
    int midi = -1;  // -1 = rest
    int row = 0;    // start, from the beginning of the voice
    int rows = 0;   // length
    bool accent = false;
};

struct Chord {
    int root = 0;                // pitch class, C = 0
    std::vector<int> intervals;  // semitones above the root, root first
};

// MIDI number of a pitch name such as "C4" (60) or "Bb3".
int parsePitch(const std::string& name);

// The notes of a voice; throws when a bar does not add up to 16 rows.
std::vector<Note> parseVoice(const std::string& text);

// "G", "Em", "D7", "Am7", "Cmaj7", "Bdim".
Chord parseChord(const std::string& name);

// One chord per bar, separated by spaces.
std::vector<Chord> parseChords(const std::string& text);

// XM note number (1 = C-0) of a MIDI pitch.
std::uint8_t xmNote(int midi);

// The chord tone of `chord` nearest above or at `floor`, counting `index`
// chord tones upwards from there.
int chordTone(const Chord& chord, int floor, int index);

}  // namespace xmgen
