/*
 * Renders one section into a pattern, channel by channel. The section's text is first parsed,
 * transposed and length-checked into a context, which the melody, comping and bass writers then
 * read. The context holds one chord more than there are bars, so that anticipations in the last
 * bar can look ahead to what follows. The melody's notes also time the comping and bass in bars
 * that hit along with it.
 */
#include "tools/xmgen/Arranger.h"

#include <stdexcept>

namespace xmgen {
namespace {

enum Channel { kMelody, kComp, kBassLine, kDrums };

constexpr std::uint8_t kVibrato = 0x04;
constexpr std::uint8_t kSetPanning = 0x08;
constexpr std::uint8_t kExtended = 0x0E;
// The high nibble 9 picks retrigger among the extended effects, the low nibble is the interval in
// ticks.
constexpr std::uint8_t kRetrigEvery2Ticks = 0x92;
constexpr std::uint8_t kVibratoParam = 0x52;  // speed 5, depth 2

struct Hit {
    char symbol;
    Ins instrument;
    int level;
};

// A lower-case symbol is a softer stroke of its capital's instrument, such as K at 64 and k at 44.
// A dot stands for an empty row and must stay out of the table.
constexpr Hit kHits[] = {
    {'K', kKick, 64},        {'k', kKick, 44},        {'X', kKickClave, 64}, {'C', kClave, 64},
    {'S', kCongaSlap, 64},   {'s', kCongaSlap, 42},   {'O', kCongaOpen, 64}, {'o', kCongaOpen, 44},
    {'L', kCongaLow, 64},    {'l', kCongaLow, 44},    {'H', kShaker, 64},    {'h', kShaker, 44},
    {'B', kCowbell, 64},     {'b', kCowbell, 40},     {'T', kTimbale, 64},   {'t', kTimbale, 42},
    {'R', kTimbale, 44},     {'Y', kBongo, 64},       {'y', kBongo, 42},     {'G', kGuiro, 64},
    {'J', kSleighBells, 64}, {'j', kSleighBells, 50},
};

// Where the comping sits (0 left .. 255 right) for a note on `row`: on
// the other side from the melody (which has a place of its own in each
// section), tossed between near the middle and far out, eighth by eighth,
// so that the two balance each other and never share one place. The bass
// keeps its instrument's place in the middle, and each percussion
// instrument its own place (Percussion.cpp).
std::uint8_t compPanning(int row, std::uint8_t melody) {
    const bool far = (row / 2) % 2 == 1;
    if (melody < 0x80) {
        return far ? 0xF0 : 0xA8;
    }
    return far ? 0x10 : 0x58;
}

void setPanning(Cell& c, std::uint8_t panning) {
    c.effect = kSetPanning;
    c.param = panning;
}

// Leaves the effect column alone, so panning, vibrato and retrigger are set separately. A row
// outside the pattern throws.
void put(Pattern& p, int row, Channel ch, Ins ins, int midi, int level) {
    Cell& c = p.rows.at(static_cast<std::size_t>(row))[ch];
    c.note = xmNote(midi);
    c.instrument = ins;
    c.volume = volumeFor(ins, level);
}

// Holds the section by reference, so it must not outlive it.
struct Context {
    const Section& section;
    std::vector<Chord> chords;  // one per bar, then the chord after
    std::vector<Note> melody;

    const Chord& chord(int bar) const { return chords.at(static_cast<std::size_t>(bar)); }
    char style(const std::string& letters, int bar) const {
        // Bar -1 counts as a rest, which makes a tumbao in the first bar play its root.
        return bar < 0 ? '-' : letters.at(static_cast<std::size_t>(bar));
    }
};

void writeMelody(Pattern& p, const Context& cx) {
    const Part& part = cx.section.melody;
    bool sounding = true;  // a note of the section before may still ring
    for (const Note& n : cx.melody) {
        if (n.midi < 0) {
            // Only the first of several rests in a row needs a key-off.
            if (sounding) {
                p.rows.at(static_cast<std::size_t>(n.row))[kMelody].note = kKeyOff;
            }
            sounding = false;
            continue;
        }
        put(p, n.row, kMelody, part.instrument, n.midi, part.level + (n.accent ? 8 : 0));
        setPanning(p.rows.at(static_cast<std::size_t>(n.row))[kMelody], part.panning);
        sounding = true;
        // Vibrato starts two rows in; the note's first row already uses its one effect slot for
        // panning. A note of 8 rows at row 16 gets it on rows 18 to 23.
        for (int r = n.row + 2; part.vibrato && n.rows >= 6 && r < n.row + n.rows; ++r) {
            p.rows.at(static_cast<std::size_t>(r))[kMelody].effect = kVibrato;
            p.rows.at(static_cast<std::size_t>(r))[kMelody].param = kVibratoParam;
        }
    }
}

// A figure of one bar: (row, chord-tone index, level); an index of 10 or
// more takes the next bar's chord (an anticipation), minus 10.
struct Step {
    int row, tone, level;
};

// The two montuno figures take turns, even bars and odd bars. A step {14, 13, 60} means row 14,
// tone 3 of the next bar's chord, level 60.
const std::vector<Step>& figure(char style, int bar) {
    static const std::vector<Step> montunoA = {{2, 1, 48}, {4, 2, 52}, {8, 3, 50}, {10, 2, 44}, {14, 13, 60}};
    static const std::vector<Step> montunoB = {{2, 2, 48}, {6, 4, 52}, {8, 3, 46}, {12, 1, 48}, {14, 12, 60}};
    static const std::vector<Step> bolero = {{0, 0, 50}, {2, 1, 40},  {4, 2, 46},  {6, 3, 40},
                                             {8, 4, 48}, {10, 3, 40}, {12, 2, 44}, {14, 1, 40}};
    static const std::vector<Step> guajeo = {{0, 3, 44},  {3, 2, 54},  {6, 4, 50},  {8, 3, 44},
                                             {10, 2, 52}, {12, 4, 48}, {14, 13, 58}};
    switch (style) {
    case 'M':
        return bar % 2 == 0 ? montunoA : montunoB;
    case 'B':
        return bolero;
    case 'G':
        return guajeo;
    default:
        throw std::invalid_argument(std::string("bad comping style ") + style);
    }
}

int compFloor(char style) {
    return style == 'G' ? 67 : style == 'B' ? 52 : 55;  // G4, E3, G3
}

// Root of `chord` in the bass register, E2..D#3.
int bassRoot(const Chord& chord) { return 40 + ((chord.root - 40) % 12 + 12) % 12; }

// Every hit in the bar takes the one pitch `midiFor`; the melody gives only the rows and accents.
void writeHitsAt(Pattern& p, const Context& cx, int bar, Channel ch, Ins ins, int midiFor) {
    for (const Note& n : cx.melody) {
        if (n.midi >= 0 && n.row / kRowsPerBar == bar) {
            put(p, n.row, ch, ins, midiFor, 56 + (n.accent ? 8 : 0));
        }
    }
}

void writeComp(Pattern& p, const Context& cx) {
    const Ins ins = cx.section.compInstrument;
    for (int bar = 0; bar < kBars; ++bar) {
        const char style = cx.style(cx.section.comp, bar);
        if (style == '-') {
            continue;
        }
        if (style == 'H') {
            writeHitsAt(p, cx, bar, kComp, ins, chordTone(cx.chord(bar), 60, 2));
            continue;
        }
        for (const Step& s : figure(style, bar)) {
            const Chord& c = s.tone >= 10 ? cx.chord(bar + 1) : cx.chord(bar);
            put(p, bar * kRowsPerBar + s.row, kComp, ins, chordTone(c, compFloor(style), s.tone % 10), s.level);
        }
    }
    // Panning comes last, over the finished channel, so that figures and melody hits are treated
    // alike. Cells without an instrument hold no note and are skipped.
    for (int row = 0; row < kPatternRows; ++row) {
        Cell& c = p.rows.at(static_cast<std::size_t>(row))[kComp];
        if (c.instrument != 0) {
            setPanning(c, compPanning(row, cx.section.melody.panning));
        }
    }
}

void writeBassBar(Pattern& p, const Context& cx, int bar, char style) {
    const int base = bar * kRowsPerBar;
    const int root = bassRoot(cx.chord(bar));
    // The fifth goes below the root when it would pass E3 (52): root 48 gives 43, root 45 keeps
    // 52.
    const int fifth = root + 7 > 52 ? root - 5 : root + 7;
    const int next = bassRoot(cx.chord(bar + 1));
    if (style == 'T') {
        // The tumbao plays the next root early, on row 12, and lets it ring over the bar line. A
        // tumbao bar after another therefore leaves its downbeat empty; a root there would strike
        // the note again.
        if (cx.style(cx.section.bass, bar - 1) != 'T') {
            put(p, base, kBassLine, kBass, root, 60);
        }
        put(p, base + 6, kBassLine, kBass, fifth, 52);
        put(p, base + 12, kBassLine, kBass, next, 62);
    } else if (style == '2') {
        put(p, base, kBassLine, kBass, root, 62);
        put(p, base + 8, kBassLine, kBass, fifth, 52);
        put(p, base + 14, kBassLine, kBass, next + 2, 42);  // a step above the next root
    } else if (style == 'H') {
        writeHitsAt(p, cx, bar, kBassLine, kBass, root);
    } else if (style != '-') {
        throw std::invalid_argument(std::string("bad bass style ") + style);
    }
}

void writeDrums(Pattern& p, const Section& s) {
    // The empty test must come first, since a remainder by zero is undefined. A length such as 16
    // or 32 divides the 128 rows; 48 does not and throws.
    if (s.drums.empty() || kPatternRows % s.drums.size() != 0 || (!s.fill.empty() && s.fill.size() != kRowsPerBar)) {
        throw std::invalid_argument("bad percussion line");
    }
    for (int row = 0; row < kPatternRows; ++row) {
        // The fill covers rows 112 to 127.
        const bool inFill = !s.fill.empty() && row >= kPatternRows - kRowsPerBar;
        const char symbol = inFill ? s.fill[static_cast<std::size_t>(row % kRowsPerBar)]
                                   : s.drums[static_cast<std::size_t>(row) % s.drums.size()];
        if (symbol == '.') {
            continue;
        }
        const Hit* hit = nullptr;
        for (const Hit& h : kHits) {
            if (h.symbol == symbol) {
                hit = &h;
            }
        }
        if (!hit) {
            throw std::invalid_argument(std::string("bad percussion symbol ") + symbol);
        }
        put(p, row, kDrums, hit->instrument, 60, hit->level);
        if (symbol == 'R') {
            p.rows.at(static_cast<std::size_t>(row))[kDrums].effect = kExtended;
            p.rows.at(static_cast<std::size_t>(row))[kDrums].param = kRetrigEvery2Ticks;
        }
    }
}

Chord transposed(Chord c, int semitones) {
    // Only the root moves, as the intervals count from it: root 2 down 5 gives -3, wrapped to 9.
    c.root = ((c.root + semitones) % 12 + 12) % 12;
    return c;
}

Context makeContext(const Section& s, const Chord& next) {
    Context cx{s, {}, parseVoice(s.melody.notes)};
    for (const Chord& c : parseChords(s.chords)) {
        cx.chords.push_back(transposed(c, s.transpose));
    }
    // `next` goes in as it comes: it belongs to what follows, so this section's transposition must
    // not touch it.
    cx.chords.push_back(next);
    for (Note& n : cx.melody) {
        // A rest is the value -1 and must stay so; shifted up by 2 it would read as pitch 1.
        if (n.midi >= 0) {
            n.midi += s.transpose;
        }
    }
    // Notes follow each other without gaps, so the end of the last one is the length of the voice.
    const bool melodyFits = cx.melody.empty() || cx.melody.back().row + cx.melody.back().rows == kPatternRows;
    if (cx.chords.size() != kBars + 1 || s.comp.size() != kBars || s.bass.size() != kBars || !melodyFits) {
        throw std::invalid_argument("a section holds 8 bars");
    }
    return cx;
}

}  // namespace

Chord firstChord(const Section& section) { return transposed(parseChords(section.chords).at(0), section.transpose); }

Pattern arrange(const Section& section, const Chord& next) {
    const Context cx = makeContext(section, next);
    Pattern p;
    p.rows.resize(kPatternRows);
    writeMelody(p, cx);
    writeComp(p, cx);
    for (int bar = 0; bar < kBars; ++bar) {
        writeBassBar(p, cx, bar, cx.style(section.bass, bar));
    }
    writeDrums(p, section);
    return p;
}

}  // namespace xmgen
