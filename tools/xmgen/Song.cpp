// The song. Speed 4 at 125 BPM makes a row 80 ms: a sixteenth note at
// 187.5 beats a minute, a brisk salsa. Every pattern is eight bars.
//
// Form (order: pattern): 0 intro, 1-2 verse (steel drum), 3-4 chorus
// (horns), 5 marimba solo, 6 bridge in E minor (organ), 7 mambo (horn
// riffs over a marimba guajeo), 8 chorus up a tone in A, 9 coda that
// turns back to G; the song then goes on at order 1.
//
// The module carries 18 patterns but its order list plays 10. Patterns 10
// to 17 form the alternative takes of the arrangement (marimba and guitar
// verses, a steel-drum chorus and solo, horn bridge, organ mambo, a
// percussion feature and a closing ending); they stand in the order table
// right behind the song, entries 10 to 17.
#include "tools/xmgen/Song.h"

#include "tools/xmgen/Arranger.h"
#include "tools/xmgen/Instruments.h"

namespace xmgen {
namespace {

// Son clave 3-2 runs through the grooves on rows 0, 6, 12, 20 and 24.
const char* const kVerseGroove = "XhHhShChKhHhChOOKhHjChHhXhHhO.OL";
const char* const kChorusGroove = "XhJhBhCbKhJhChOOKhJbChBhXhJhO.OL";
const char* const kSoloGroove = "XhHhBhChKhHhChOOKhHbChBhXhHjO.OL";
const char* const kBridgeGroove = "K.h.Y.ChG.j.C.yyK.h.C.Y.XhG.O.oL";
const char* const kMamboGroove = "XhBhBhCbKhBhChOOKhBjChBhXhBhO.OL";
const char* const kShortFill = "X.hhS.ChK.TtTtRR";
const char* const kLongFill = "T.tTt.TtO.OoL.RR";
const char* const kRisingFill = "K.TtT.TtT.TtRRRR";
const char* const kHitBars = "X.....X.....X.......X.......T.RR";
const char* const kDrumSolo = "T.tTO.oOL.lLT.tTTtTtO.OoL.L.RRRR";

const char* const kVerseA =
    "B4:3 D5:3 G5:4 F#5:2 E5:2 D5:2 | E5:3 E5:3 G5:2 E5:4 C5:4 | D5:3 C5:3 A4:2 F#4:4 A4:2 C5:2 | "
    "B4:6 A4:2 G4:4 -:4 | B4:3 D5:3 G5:4 F#5:2 G5:2 A5:2 | G5:3 E5:3 C#5:2 E5:4 A4:4 | "
    "F#5:3 E5:3 D5:2 C5:4 A4:4 | G4:6 -:6 A4:2 A#4:2 |";
const char* const kVerseB =
    "B4:3 D5:3 G5:4 F#5:2 E5:2 D5:2 | E5:3 E5:3 G5:2 E5:4 C5:4 | D5:3 C5:3 A4:2 F#4:4 A4:2 C5:2 | "
    "B4:6 D5:2 G5:4 -:4 | B4:3 D5:3 G5:4 A5:2 B5:2 A5:2 | A5:3 G5:3 E5:2 C5:4 E5:4 | "
    "D5:3 E5:3 F#5:2 A5:4 F#5:4 | D5:8 -:4 C5:2 D5:2 |";
const char* const kChorusA =
    "E5:2 G5:2 -:2 G5:2 A5:4 G5:4 | F#5:2 A5:2 -:2 A5:2 B5:4 A5:4 | D5:3 F#5:3 A5:2 -:2 B5:2 A5:2 E5:2 | "
    "G5:6 E5:2 -:4 B4:2 D5:2 | C5:3 E5:3 G5:2 -:2 A5:2 G5:2 E5:2 | F#5:3 A5:3 C6:2 B5:2 A5:2 D6:4 | "
    "G5:4 D5:2 B4:2 G4:2 B4:2 D5:4 | G5:8 -:6 D5:2 |";
const char* const kChorusB =
    "E5:2 G5:2 -:2 G5:2 A5:4 G5:4 | F#5:2 A5:2 -:2 A5:2 B5:4 A5:4 | D5:3 F#5:3 A5:2 -:2 B5:2 A5:2 E5:2 | "
    "G5:6 B5:2 -:4 B4:2 D5:2 | C5:3 E5:3 G5:2 -:2 A5:2 G5:2 E5:2 | F#5:3 A5:3 C6:2 B5:2 A5:2 D6:4 | "
    "B5:3 A5:3 G5:2 -:2 D5:2 E5:2 F#5:2 | G5:4 D5:2 G5:2! -:8 |";
const char* const kSolo =
    "D5:2 G5:2 B5:2 G5:2 D5:2 B4:2 A4:2 G4:2 | C5:2 E5:2 G5:2 E5:2 C6:4 G5:4 | "
    "F#5:1 G5:1 A5:2 F#5:2 D5:2 C5:2 A4:2 G4:2 E4:2 | G4:3 C5:3 E5:2 G5:3 E5:3 C5:2 | "
    "B5:2 A5:2 G5:2 D5:2 B4:2 D5:2 G5:4 | A5:2 G5:2 E5:2 C5:2 E5:2 G5:2 C6:4 | "
    "D6:3 C6:3 A5:2 F#5:3 D5:3 C5:2 | A5:2 F#5:2 E5:2 D5:2 C5:2 A4:2 F#4:2 A4:2 |";
const char* const kBridge =
    "B4:6 E5:6 G5:4 | F#5:8 -:2 D#5:2 E5:2 F#5:2 | G5:6 F#5:2 E5:4 B4:4 | G#4:6 B4:2 D5:4 E5:4 | "
    "C5:6 E5:6 A5:4 | A5:8 -:2 F#5:2 G5:2 A5:2 | B5:6 A5:2 G5:4 D5:4 | A5:6 F#5:2 D5:4 C5:4 |";
const char* const kMambo =
    "-:2 D5:2 G5:2 -:2 B5:2 -:2 B5:2 A5:2 | F#5:2 -:2 A5:2 -:2 F#5:2 D5:2 -:4 | "
    "-:2 D5:2 G5:2 -:2 B5:2 -:2 D6:2 B5:2 | C6:2 -:2 A5:2 -:2 F#5:4 -:4 | "
    "-:2 E5:2 G5:2 -:2 C6:2 -:2 C6:2 A5:2 | A5:2 -:2 F#5:2 -:2 D6:4 C6:4 | "
    "B5:3 G5:3 D5:2 B5:3 G5:3 D5:2 | C#6:2 C#6:2 B5:2 A5:2 G5:4 E5:4 |";

const char* const kVerseChords = "G C D7 G Em A7 D7 G";
const char* const kChorusChords = "C D Bm7 Em Am7 D7 G G";

// Horns and organ hold their notes, so the long ones get vibrato.
bool sustains(Ins lead) { return lead == kBrass || lead == kOrgan; }

Section intro() {
    Section s;
    s.chords = "G G G D7 G C D7 D7";
    s.melody = {kBrass,
                "-:16 | -:16 | -:16 | -:16 | G5:3 G5:3 G5:2 -:2 B5:2 A5:2 G5:2 | "
                "E5:3 E5:3 E5:2 -:2 G5:2 F#5:2 E5:2 | F#5:3 A5:3 C6:2 -:2 B5:2 A5:2 F#5:2 | "
                "A5:3 F#5:3 D5:2 -:4 A4:2 A#4:2 |",
                56, true};
    s.comp = "--MMMMMM";
    s.bass = "----TTTT";
    s.drums = kVerseGroove;
    s.fill = kShortFill;
    return s;
}

Section verse(const char* notes, const char* chords, Ins lead, const char* fill) {
    Section s;
    s.chords = chords;
    s.melody = {lead, notes, 58, sustains(lead)};
    s.drums = kVerseGroove;
    s.fill = fill;
    return s;
}

Section chorus(const char* notes, Ins lead, int transpose) {
    Section s;
    s.chords = kChorusChords;
    s.melody = {lead, notes, 56, sustains(lead)};
    s.drums = kChorusGroove;
    s.fill = kLongFill;
    s.transpose = transpose;
    return s;
}

Section solo(Ins lead, Ins comp) {
    Section s;
    s.chords = "G C D7 C G C D7 D7";
    s.melody = {lead, kSolo, 58, false};
    s.compInstrument = comp;
    s.comp = comp == kGuitar ? "MMMMMMMM" : "GGGGGGGG";
    s.drums = kSoloGroove;
    s.fill = kRisingFill;
    return s;
}

Section bridge(Ins lead) {
    Section s;
    s.chords = "Em B7 Em E7 Am D7 G D7";
    s.melody = {lead, kBridge, lead == kBrass ? 52 : 56, true};
    s.comp = "BBBBBBBB";
    s.bass = "22222222";
    s.drums = kBridgeGroove;
    s.fill = kShortFill;
    return s;
}

Section mambo(Ins lead) {
    Section s;
    s.chords = "G D7 G D7 C D7 G A7";
    s.melody = {lead, kMambo, 58, false};
    s.compInstrument = kMarimba;
    s.comp = "GGGGGGGG";
    s.drums = kMamboGroove;
    s.fill = kRisingFill;
    return s;
}

Section coda() {
    Section s;
    s.chords = "A A A A C D7 C D7";
    s.melody = {kBrass,
                "A5:2 -:4 A5:2 -:4 A5:2! -:2 | -:4 A5:8! -:4 | -:16 | -:16 | E5:3 G5:3 C6:2 -:8 | "
                "F#5:3 A5:3 C6:2 -:4 A5:2 G5:2 | G5:3 E5:3 C5:2 -:8 | D5:4 -:8 A4:2 A#4:2 |",
                58, true};
    s.comp = "HH--MMMM";
    s.bass = "HH--TTTT";
    s.drums = std::string(kHitBars) + kDrumSolo + kChorusGroove + kChorusGroove;
    s.fill = kShortFill;
    return s;
}

Section descarga() {
    Section s;
    s.chords = "G C D7 C G C D7 D7";
    s.melody = {kSteelDrum, "", 0, false};
    s.drums = std::string(kVerseGroove) + kDrumSolo + kMamboGroove + kDrumSolo;
    s.fill = kRisingFill;
    return s;
}

Section finale() {
    Section s;
    s.chords = "C D Am7 D7 G G G G";
    s.melody = {kBrass,
                "E5:2 G5:2 -:2 G5:2 A5:4 G5:4 | F#5:2 A5:2 -:2 A5:2 B5:4 A5:4 | "
                "C5:3 E5:3 G5:2 -:2 A5:2 G5:2 E5:2 | F#5:3 A5:3 C6:2 B5:2 A5:2 D6:4 | "
                "G5:2 -:4 G5:2 -:4 G5:2! -:2 | -:4 G5:8! -:4 | -:16 | D5:2 G5:2 B5:2 D6:10! |",
                58, true};
    s.comp = "MMMMHH-H";
    s.bass = "TTTTHH-H";
    s.drums = std::string(kChorusGroove) + kChorusGroove + kHitBars + "T.tTO.oOL.lLT.tTX.X.X.X.X.......";
    return s;
}

std::vector<Section> sections() {
    return {
        intro(),
        verse(kVerseA, kVerseChords, kSteelDrum, kShortFill),
        verse(kVerseB, "G C D7 G Em Am7 D7 D7", kSteelDrum, kRisingFill),
        chorus(kChorusA, kBrass, 0),
        chorus(kChorusB, kBrass, 0),
        solo(kMarimba, kGuitar),
        bridge(kOrgan),
        mambo(kBrass),
        chorus(kChorusB, kBrass, 2),
        coda(),
        verse(kVerseA, kVerseChords, kMarimba, kShortFill),
        verse(kVerseB, "G C D7 G Em Am7 D7 D7", kGuitar, kRisingFill),
        chorus(kChorusA, kSteelDrum, 0),
        solo(kSteelDrum, kMarimba),
        bridge(kBrass),
        mambo(kOrgan),
        descarga(),
        finale(),
    };
}

}  // namespace

Module composeFeliz() {
    constexpr int kSongLength = 10;
    std::vector<Section> list = sections();
    // The melody answers itself across the stage: left in one section,
    // right in the next, so that neither side leads over the whole song.
    for (std::size_t i = 0; i < list.size(); ++i) {
        list[i].melody.panning = i % 2 == 1 ? 0x40 : 0xC0;
    }
    Module m;
    m.name = "Feliz";
    m.tracker = "Yulebox xmgen";
    m.songLength = kSongLength;
    // YB-DEPART(xm-orders): ten orders play patterns 0-9; 10-17 are alternate takes
    m.restartPosition = 1;
    m.speed = 4;
    m.bpm = 125;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const bool lastOfSong = i + 1 == kSongLength;
        const std::size_t after = lastOfSong ? m.restartPosition : (i + 1) % list.size();
        m.patterns.push_back(arrange(list[i], firstChord(list[after])));
        m.orders[i] = static_cast<std::uint8_t>(i);
    }
    m.instruments = makeInstruments();
    return m;
}

}  // namespace xmgen
