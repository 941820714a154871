// The arrangement, in 3/4 at 126 beats a minute:
//
//   intro (4 bars, G)        a music-box figure of our own on celesta
//   verse 1, chorus 1 (G)    celesta melody; strings join in the chorus
//   verse 2, chorus 2 (G)    flute melody with turns and passing notes,
//                            celesta after-beats, sleigh bells, kick
//   interlude (4 bars)       celesta and glockenspiel turn towards A major
//   verse 3, chorus 3 (A)    strings melody over celesta arpeggios
//   verse 4, chorus 4 (A)    all together, strings in two parts
//   tag (4 bars, A)          "and a happy New Year" once more, slowing
//                            down to a held chord that rings out
//
// A shaker plays every eighth from verse 1 to the end, under bells that
// carry; sleigh bells ring from the first bar.
// The lines are written in G; the sections in A transpose them.
#include "tools/mp3gen/Carol.h"

namespace mp3gen {
namespace {

const char* const kVerse =
    "D4:2 > G4:2 G4:1 A4:1 G4:1 F#4:1 | E4:2 E4:2 E4:2 | A4:2 A4:1 B4:1 A4:1 G4:1 | F#4:2 D4:2 D4:2 | "
    "B4:2 B4:1 C5:1 B4:1 A4:1 | G4:2 E4:2 D4:1 D4:1 | E4:2 A4:2 F#4:2 | G4:4 -:2 |";
const char* const kVerseTurns =
    "D4:1 E4:1 > G4:2 G4:1 A4:1 G4:1 F#4:1 | E4:2 E4:1 D4:1 E4:2 | A4:2 A4:1 B4:1 A4:1 G4:1 | F#4:2 D4:1 E4:1 D4:2 | "
    "B4:2 B4:1 C5:1 B4:1 A4:1 | G4:2 E4:2 D4:1 D4:1 | E4:2 A4:2 F#4:1 A4:1 | G4:4 -:2 |";
const char* const kChorus =
    "D4:2 > G4:2 G4:2 G4:2 | F#4:4 F#4:2 | G4:2 F#4:2 E4:2 | D4:4 A4:2 | "
    "B4:2 A4:2 G4:2 | D5:2 D4:2 D4:1 D4:1 | E4:2 A4:2 F#4:2 | G4:4 -:2 |";
const char* const kChorusTurns =
    "D4:2 > G4:2 G4:1 A4:1 G4:2 | F#4:4 F#4:1 G4:1 | G4:2 F#4:1 G4:1 E4:2 | D4:4 A4:2 | "
    "B4:2 A4:1 B4:1 G4:2 | D5:2 D4:2 D4:1 D4:1 | E4:2 A4:2 F#4:2 | G4:4 -:2 |";

const char* const kVerseChords = "G C A7 D B7 Em7 C,D7,D7 G";
const char* const kChorusChords = "G D Em,D,A7 D G,D,G Bm C,D7,D7 G";

Section intro() {
    return {"G Em C D7",
            {{Voice::Celesta, "D6:2 B5:2 G5:2 | E5:2 G5:2 B5:2 | C6:2 G5:1 A5:1 E5:2 | F#5:2 A5:2 -:2 |", 0, 0.7, 0.2}},
            "PXJ"};
}

Section interlude() {
    return {"C D Bm7 E7",
            {{Voice::Celesta, "E6:2 C6:2 G5:2 | F#6:2 D6:2 A5:2 | F#6:2 D6:2 B5:2 | G#5:2 B5:2 D6:2 |", 0, 0.7, 0.2},
             {Voice::Glockenspiel, "-:2 E6:4 | -:2 F#6:4 | -:2 D6:4 | -:2 E6:4 |", 0, 0.5, -0.4}},
            "PRXZ"};
}

Section tag() {
    return {"D,D,E7 E7 A ~",
            {{Voice::StringLead, "E4:1 E4:1 > F#4:4 B4:2 | G#4:6 | A4:6 | -:6 |", 0, 0.75, 0.0},
             {Voice::Celesta, "-:6 | -:6 | A4:1 C#5:1 E5:1 A5:1 C#6:1 E6:1 | A6:6 |", 0, 0.6, 0.25}},
            "PRTZ"};
}

}  // namespace

std::vector<Section> carol() {
    constexpr int kA = 2;  // up a tone, from G to A
    return {
        intro(),
        {kVerseChords, {{Voice::Celesta, kVerse, 1, 0.85, 0.0}}, "PRJZ"},
        {kChorusChords, {{Voice::Celesta, kChorus, 1, 0.85, 0.0}}, "PWJKSZ"},
        {kVerseChords, {{Voice::Flute, kVerseTurns, 1, 0.85, 0.05}}, "PWCFKZ"},
        {kChorusChords, {{Voice::Flute, kChorusTurns, 1, 0.85, 0.05}}, "PWCFKGTZ"},
        interlude(),
        {kVerseChords, {{Voice::StringLead, kVerse, 1, 0.8, 0.0}}, "PWAJKZ", kA},
        {kChorusChords, {{Voice::StringLead, kChorus, 1, 0.8, 0.0}}, "PWAFKGZ", kA},
        {kVerseChords,
         {{Voice::Celesta, kVerse, 1, 0.9, 0.1}, {Voice::StringLead, kVerse, 0, 0.75, -0.05}},
         "PWHFKTZ",
         kA},
        {kChorusChords,
         {{Voice::Celesta, kChorus, 1, 0.9, 0.1}, {Voice::StringLead, kChorus, 0, 0.75, -0.05}},
         "PWHFKZ",
         kA},
        tag(),
    };
}

Tempo carolTempo() {
    constexpr double kBpm = 126.0;
    constexpr double kBarsBeforeTag = 4 + 8 * 8 + 4;
    return {kBpm, 66.0, kBarsBeforeTag * 3 - 2, kBarsBeforeTag * 3 + 9};
}

}  // namespace mp3gen
