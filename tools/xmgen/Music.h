// The small text notation the song is written in, over the shared pitch
// names and chord symbols.
//
// A voice is a list of tokens "pitch:rows", e.g. "F#5:3 -:2 G5:4!",
// with "-" a rest, "!" an accent and "|" a bar line. One row is a
// sixteenth note; every bar holds 16 rows, which the parser checks.
#pragma once

#include "tools/synth/Pitch.h"

#include <cstdint>
#include <string>
#include <vector>

namespace xmgen {

using synth::Chord;
using synth::chordTone;
using synth::parseChord;

inline constexpr int kRowsPerBar = 16;

struct Note {
    int midi = -1;  // -1 = rest
    int row = 0;    // start, from the beginning of the voice
    int rows = 0;   // length
    bool accent = false;
};

// The notes of a voice; throws when a bar does not add up to 16 rows.
std::vector<Note> parseVoice(const std::string& text);

// One chord per bar, separated by spaces.
std::vector<Chord> parseChords(const std::string& text);

// XM note number (1 = C-0) of a MIDI pitch.
std::uint8_t xmNote(int midi);

}  // namespace xmgen
