// The carol's text notation, in 3/4 time.
//
// A line is a list of tokens "pitch:eighths", e.g. "G4:2 F#4:1 -:2",
// with "-" a rest, "|" a bar line (every bar holds six eighths, which the
// parser checks) and ">" the first downbeat: notes before it are a pickup
// and get negative beats. Chords are one token per bar, or three tokens
// joined by commas, one per beat ("C,D7,D7"); a chord repeated within a
// bar is held, and a bar "~" holds the chord before it.
#pragma once

#include "tools/synth/Pitch.h"

#include <string>
#include <vector>

namespace mp3gen {

using synth::Chord;
using synth::chordTone;
using synth::inChord;
using synth::parseChord;

inline constexpr int kBeatsPerBar = 3;

struct Note {
    int midi = -1;      // -1 = rest
    double beat = 0.0;  // from the section's first downbeat
    double beats = 0.0;
};

struct ChordSpan {
    double beat = 0.0;
    double beats = 0.0;
    Chord chord;
};

std::vector<Note> parseLine(const std::string& text);
std::vector<ChordSpan> parseChords(const std::string& text);

}  // namespace mp3gen
