// The tune model that the notation parser fills in and the acme writer
// turns into data tables for the music routine.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace sidmusic {

// One frame of an instrument's wave program: a SID waveform (control
// register bits without the gate) and a pitch, either relative to the
// playing note (semitones) or an absolute note number.
struct WaveStep {
    std::uint8_t waveform = 0x40;
    bool absolute = false;
    int pitch = 0;
};

struct Instrument {
    std::string name;
    int index = 0;
    std::uint8_t ad = 0x09, sr = 0x00;
    std::vector<WaveStep> program{WaveStep{}};
    int loop = -1;  // step the program repeats from; -1 = last
    int pulseWidth = 0x800, pulseSpeed = 0, pulseMin = 0x02, pulseMax = 0x0e;
    int vibDelay = 0, vibSpeed = 0, vibDepth = 0;
    int glide = 0, bend = 0, arpSpeed = 1;
    int filterCut = 0, filterEnd = 0, filterStep = 0, filterRes = 0, filterMode = 1;
    int drumNote = 48;  // note played by %name

    int minOffset() const;
    int maxOffset() const;
};

// One played event of a pattern, already reduced to what the routine needs.
struct Event {
    enum class Kind { Note, Rest, Hold } kind = Kind::Rest;
    int note = 0;
    int rows = 1;
    int instrument = -1;  // for notes
    int chord = 0;        // index into Tune::chords, 0 = none
    bool legato = false;
};

struct Pattern {
    std::string name;
    int index = 0;
    std::vector<Event> events;
    int rows() const;
};

// A pattern placed in a voice's order list, shifted by a transpose.
struct Placement {
    int pattern = 0;
    int transpose = 0;
};

struct Tune {
    std::string title, author, released;
    std::vector<int> groove{6};
    int barRows = 16;
    int volume = 15;  // the SID's master volume, 1..15; sets the tune's loudness
    std::vector<Instrument> instruments;
    std::map<std::string, int> instrumentByName;
    std::vector<Pattern> patterns;
    std::map<std::string, int> patternByName;
    std::vector<std::vector<int>> chords{{0}};  // offsets; entry 0 = no chord
    std::vector<Placement> voices[3];
    std::size_t loopIndex[3] = {0, 0, 0};  // placement the song wraps to

    int songRows() const;
    double songSeconds() const;
};

}  // namespace sidmusic
