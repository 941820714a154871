// The arrangement: sections of the carol, each with its chords, its
// written lines and the accompaniment that is generated from the chords.
#pragma once

#include "tools/mp3gen/Voices.h"

#include <string>
#include <vector>

namespace mp3gen {

struct Line {
    Voice voice;
    std::string notes;  // see Notation.h
    int octave = 0;
    double velocity = 0.8;
    double pan = 0.0;
};

// Accompaniment letters:
//   P string pad          R bass, one root per chord   W waltz bass, root and fifth
//   A celesta arpeggios   C celesta chords on beats two and three
//   G glockenspiel guide tones   S string guide tones
//   H strings in harmony under the first line
//   K kick on the downbeats   J sleigh bells on two and three   F sleigh bells on every eighth
//   T triangle at the start   X sleigh-bell shake at the start
//   Z shaker on every eighth, the downbeat strongest
struct Section {
    std::string chords;
    std::vector<Line> lines;
    std::string accompaniment;
    int transpose = 0;
};

// Beats to seconds: steady `bpm`, then from `slowFrom` a tempo that falls
// evenly (per beat) to `endBpm` at `slowTo`, steady again after.
struct Tempo {
    double bpm, endBpm, slowFrom, slowTo;
    double seconds(double beat) const;
};

std::vector<Event> perform(const std::vector<Section>& sections, const Tempo& tempo);

}  // namespace mp3gen
