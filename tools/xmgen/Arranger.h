// Turns a section of the song, written as chords, a melody and one style
// letter per bar for each accompanying channel, into an XM pattern.
//
// Channels: 1 melody, 2 comping (guitar montuno, marimba guajeo...),
// 3 bass, 4 percussion (one hit per row).
#pragma once

#include "tools/xmgen/Instruments.h"
#include "tools/xmgen/Music.h"
#include "tools/xmgen/XmFormat.h"

#include <string>

namespace xmgen {

inline constexpr int kBars = 8;
inline constexpr int kPatternRows = kBars * kRowsPerBar;

struct Part {
    Ins instrument = kSteelDrum;
    std::string notes;  // see Music.h; empty = silent
    int level = 56;
    bool vibrato = false;         // on notes of six rows or longer
    std::uint8_t panning = 0x80;  // 0 left .. 255 right
};

struct Section {
    std::string chords;  // one chord per bar
    Part melody;
    Ins compInstrument = kGuitar;
    // One letter per bar. Comping: M montuno, B bolero arpeggio, G guajeo,
    // H hits with the melody, - rest. Bass: T tumbao, 2 two-feel,
    // H hits with the melody, - rest.
    std::string comp = "MMMMMMMM";
    std::string bass = "TTTTTTTT";
    // Percussion, one character per row (see Arranger.cpp), repeated to
    // fill the section; `fill` replaces the last bar when not empty.
    std::string drums;
    std::string fill;
    int transpose = 0;
};

// `next` is the first chord after the section, which the last bar's
// anticipations already play.
Pattern arrange(const Section& section, const Chord& next);

// The section's first chord, transposed.
Chord firstChord(const Section& section);

}  // namespace xmgen
