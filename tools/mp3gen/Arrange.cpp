// Turns the sections into timed notes: the written lines, and the
// accompaniment generated from each section's chords.
#include "tools/mp3gen/Notation.h"
#include "tools/mp3gen/Score.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace mp3gen {
namespace {

// A note in beats from the start of the piece.
struct Played {
    Voice voice;
    double beat, beats;
    int midi;
    double velocity, pan;
};

using Voicing = std::array<int, 4>;

// One section's working state, shared by the generators below. `out` and `pad` refer to variables
// in perform() that outlive the section, so notes pile up across sections and the last pad voicing
// leads into the next section's first chord. `chords` are already transposed; pitches read from
// `section` are not.
struct Builder {
    const Section& section;
    std::vector<ChordSpan> chords;
    double start;   // beat of the section's first downbeat
    double length;  // beats
    std::vector<Played>& out;
    Voicing& pad;

    void add(Voice v, double beat, double beats, int midi, double velocity, double pan) {
        out.push_back({v, start + beat, beats, midi, velocity, pan});
    }
    // Relies on spans that are in order, without gaps, and not empty. The first span ending after
    // `beat` wins, so a beat exactly on a change gets the new chord and a beat past the end gets
    // the last one.
    const Chord& chordAt(double beat) const {
        for (const ChordSpan& s : chords) {
            if (beat < s.beat + s.beats) {
                return s.chord;
            }
        }
        return chords.back().chord;
    }
    bool has(char letter) const { return section.accompaniment.find(letter) != std::string::npos; }
};

int bassRoot(const Chord& c) {
    // The inner remainder can be negative, hence the added 12: root 0 gives -4, then 8, so 48;
    // root 7 gives -9, then 3, so 43.
    return 40 + ((c.root - 40) % 12 + 12) % 12;  // E2..D#3
}

// Stacks chord tones upwards from each possible lowest note and keeps the
// stack nearest to the chord before, so the pad's voices move little.
Voicing voiceLead(const Chord& chord, const Voicing& before) {
    Voicing best{};
    int bestDistance = 1 << 30;
    for (int low = 52; low <= 64; ++low) {
        if (!inChord(chord, low)) {
            continue;
        }
        Voicing v{};
        int distance = 0;
        for (int i = 0; i < 4; ++i) {
            v[static_cast<std::size_t>(i)] = chordTone(chord, low, i);
            distance += std::abs(v[static_cast<std::size_t>(i)] - before[static_cast<std::size_t>(i)]);
        }
        // The comparison is strict, so on a tie the lower stack stays.
        if (distance < bestDistance) {
            best = v;
            bestDistance = distance;
        }
    }
    return best;
}

void addPad(Builder& b) {
    for (const ChordSpan& s : b.chords) {
        b.pad = voiceLead(s.chord, b.pad);
        for (int midi : b.pad) {
            b.add(Voice::StringPad, s.beat, s.beats + 0.1, midi, 0.55, 0.0);
        }
    }
}

void addBass(Builder& b, bool waltz) {
    for (const ChordSpan& s : b.chords) {
        const int root = bassRoot(s.chord);
        // Beats are sums of ones and threes, which doubles hold exactly, so the test for zero
        // works. In "C,D7,D7" neither span fills a bar and each gets one held root; a bar-long
        // chord extended by "~" passes and is played bar by bar below.
        const bool wholeBar = std::fmod(s.beat, kBeatsPerBar) == 0.0 && s.beats >= kBeatsPerBar;
        if (!waltz || !wholeBar) {
            b.add(Voice::Bass, s.beat, s.beats, root, 0.9, 0.0);
            continue;
        }
        // Keeps the fifth at 52 or below by dropping it an octave: root 43 takes 50, but root 48
        // would reach 55 and takes 43.
        const int fifth = root + 7 > 52 ? root - 5 : root + 7;
        for (double bar = s.beat; bar < s.beat + s.beats; bar += kBeatsPerBar) {
            b.add(Voice::Bass, bar, 1.8, root, 0.9, 0.0);
            b.add(Voice::Bass, bar + 2.0, 0.9, fifth, 0.7, 0.0);
        }
    }
}

void addArpeggio(Builder& b) {
    constexpr std::array<int, 6> kShape = {0, 1, 2, 3, 2, 1};
    for (int eighth = 0; eighth < static_cast<int>(b.length * 2); ++eighth) {
        const double beat = eighth / 2.0;
        const int tone = chordTone(b.chordAt(beat), 67, kShape[static_cast<std::size_t>(eighth % 6)]);
        b.add(Voice::Celesta, beat, 0.45, tone, eighth % 6 == 0 ? 0.4 : 0.28, 0.6);
    }
}

void addAfterBeats(Builder& b) {
    for (double bar = 0; bar < b.length; bar += kBeatsPerBar) {
        for (double beat : {bar + 1.0, bar + 2.0}) {
            for (int i = 0; i < 3; ++i) {
                b.add(Voice::Celesta, beat, 0.35, chordTone(b.chordAt(beat), 64, i), 0.28, -0.6);
            }
        }
    }
}

// A slow line on the chords' thirds and sevenths, each the one nearest
// the note before, within [low, high].
void addGuideTones(Builder& b, Voice voice, int low, int high) {
    int previous = (low + high) / 2;
    for (const ChordSpan& s : b.chords) {
        int best = previous;
        int bestDistance = 1 << 30;
        for (int p = low; p <= high; ++p) {
            const int interval = ((p - s.chord.root) % 12 + 12) % 12;
            const bool guide = interval == 3 || interval == 4 || interval == 10 || interval == 11;
            if (guide && std::abs(p - previous) < bestDistance) {
                best = p;
                bestDistance = std::abs(p - previous);
            }
        }
        previous = best;
        const bool strings = voice == Voice::StringLead;
        b.add(voice, s.beat, s.beats, best, strings ? 0.32 : 0.5, strings ? 0.5 : -0.6);
    }
}

// Strings a third to a sixth under the last written line: the highest
// chord tone at least three semitones below each of its notes.
void addHarmony(Builder& b) {
    // Needs at least one written line. Where a section has two, the harmony follows the second and
    // plays in its voice.
    const Line& line = b.section.lines.back();
    for (const Note& n : parseLine(line.notes)) {
        if (n.midi < 0) {
            continue;
        }
        const int top = n.midi + line.octave * 12 + b.section.transpose;
        for (int p = top - 3; p >= top - 9; --p) {
            // Pickup notes lie before beat 0 and take the section's first chord. If none of the
            // seven candidates fits, the note stays without harmony.
            if (inChord(b.chordAt(std::max(0.0, n.beat)), p)) {
                b.add(line.voice, n.beat, n.beats, p, line.velocity * 0.7, -0.45);
                break;
            }
        }
    }
}

void addPercussion(Builder& b) {
    for (double bar = 0; bar < b.length; bar += kBeatsPerBar) {
        if (b.has('K')) {
            b.add(Voice::Kick, bar, 0.5, 36, 0.8, 0.0);
        }
        for (int eighth = 0; eighth < 6; ++eighth) {
            const bool onBeat = eighth % 2 == 0;
            if (b.has('F') || (b.has('J') && onBeat && eighth > 0)) {
                b.add(Voice::SleighBells, bar + eighth / 2.0, 0.25, 0, onBeat ? 0.6 : 0.35, 0.5);
            }
        }
    }
    for (int eighth = 0; b.has('Z') && eighth < static_cast<int>(b.length * 2); ++eighth) {
        const double velocity = eighth % 6 == 0 ? 0.9 : eighth % 2 == 0 ? 0.65 : 0.45;
        b.add(Voice::Shaker, eighth / 2.0, 0.25, 0, velocity, eighth % 2 == 0 ? -0.45 : -0.6);
    }
    if (b.has('T')) {
        b.add(Voice::Triangle, 0.0, 1.0, 0, 0.6, -0.6);
    }
    for (int i = 0; b.has('X') && i < 4; ++i) {
        // Four sixteenths that swell from velocity 0.3 to 0.75.
        b.add(Voice::SleighBells, i * 0.25, 0.25, 0, 0.3 + 0.15 * i, 0.5);
    }
}

// A pickup's negative beat lands in the last bar of the section before: a verse ends on a one-beat
// rest, and the next pickup starts there at beat -1. In the first section a pickup would start
// before time zero, which mixdown() rejects.
void addLines(Builder& b) {
    for (const Line& line : b.section.lines) {
        for (const Note& n : parseLine(line.notes)) {
            if (n.midi >= 0) {
                b.add(line.voice, n.beat, n.beats, n.midi + line.octave * 12 + b.section.transpose, line.velocity,
                      line.pan);
            }
        }
    }
}

// The order of these calls fixes the order of the notes, and with it the seed perform() gives each
// one; reordering them changes how the seeded voices sound.
void accompany(Builder& b) {
    if (b.has('P')) {
        addPad(b);
    }
    if (b.has('R') || b.has('W')) {
        addBass(b, b.has('W'));
    }
    if (b.has('A')) {
        addArpeggio(b);
    }
    if (b.has('C')) {
        addAfterBeats(b);
    }
    if (b.has('G')) {
        addGuideTones(b, Voice::Glockenspiel, 76, 88);
    }
    if (b.has('S')) {
        addGuideTones(b, Voice::StringLead, 64, 76);
    }
    if (b.has('H')) {
        addHarmony(b);
    }
    addPercussion(b);
}

std::vector<ChordSpan> chordsOf(const Section& s) {
    std::vector<ChordSpan> spans = parseChords(s.chords);
    for (ChordSpan& span : spans) {
        // Adding 12 keeps the sum from going negative for transpositions down to an octave; root
        // 11 up 2 wraps to 1.
        span.chord.root = (span.chord.root + s.transpose + 12) % 12;
    }
    return spans;
}

}  // namespace

double Tempo::seconds(double beat) const {
    const double steady = 60.0 / bpm;
    // Equal tempos must leave here: their slope would be zero, and it is divided by below.
    if (beat <= slowFrom || endBpm == bpm) {
        return beat * steady;
    }
    const double span = slowTo - slowFrom;
    const double slope = (endBpm - bpm) / span;  // bpm per beat
    const double b = std::min(beat, slowTo);
    // The integral of 60 / tempo over the slowing beats. With the carol's 126 to 66 over 11 beats
    // the slope is -60/11, so this is -11 * ln(66/126), about 7.1 seconds, against 5.2 at the
    // steady tempo.
    const double slowing = 60.0 / slope * std::log((bpm + slope * (b - slowFrom)) / bpm);
    return slowFrom * steady + slowing + std::max(0.0, beat - slowTo) * 60.0 / endBpm;
}

std::vector<Event> perform(const std::vector<Section>& sections, const Tempo& tempo) {
    std::vector<Played> played;
    Voicing pad = {55, 59, 62, 67};
    double start = 0.0;
    for (const Section& s : sections) {
        Builder b{s, chordsOf(s), start, 0.0, played, pad};
        // The chords alone set the length, so at least one is needed, and a line that runs longer
        // overlaps the next section.
        b.length = b.chords.back().beat + b.chords.back().beats;
        addLines(b);
        accompany(b);
        start += b.length;
    }
    std::vector<Event> events;
    std::uint32_t seed = 0x2545F491u;
    for (const Played& p : played) {
        const double on = tempo.seconds(p.beat);
        // Unsigned wrap-around makes this a generator modulo 2^32 with a fixed start, so the same
        // score yields the same seeds; inserting a note shifts the seeds of those after it.
        seed = seed * 1664525u + 1013904223u;
        events.push_back({p.voice, on, tempo.seconds(p.beat + p.beats) - on, p.midi, p.velocity, p.pan, seed});
    }
    return events;
}

}  // namespace mp3gen
