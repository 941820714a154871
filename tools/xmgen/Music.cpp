#include "Music.h"

#include <sstream>
#include <stdexcept>

namespace xmgen {
namespace {

int pitchClass(char letter)
{
    switch (letter) {
    case 'C': return 0;
    case 'D': return 2;
    case 'E': return 4;
    case 'F': return 5;
    case 'G': return 7;
    case 'A': return 9;
    case 'B': return 11;
    default: throw std::invalid_argument(std::string("bad note letter ") + letter);
    }
}

// Reads the letter and an optional sharp or flat; returns the semitone
// above the C of the same octave (-1 for Cb, 12 for B#) and advances `pos`.
int readSemitone(const std::string& s, std::size_t& pos)
{
    int semitone = pitchClass(s.at(pos++));
    if (pos < s.size() && s[pos] == '#') {
        ++semitone;
        ++pos;
    } else if (pos < s.size() && s[pos] == 'b') {
        --semitone;
        ++pos;
    }
    return semitone;
}

struct Quality {
    const char* suffix;
    std::vector<int> intervals;
};

const std::vector<Quality>& qualities()
{
    static const std::vector<Quality> table = {
        {"", {0, 4, 7}},      {"m", {0, 3, 7}},       {"7", {0, 4, 7, 10}},
        {"m7", {0, 3, 7, 10}}, {"maj7", {0, 4, 7, 11}}, {"dim", {0, 3, 6}},
    };
    return table;
}

}  // namespace

int parsePitch(const std::string& name)
{
    std::size_t pos = 0;
    const int semitone = readSemitone(name, pos);
    if (pos + 1 != name.size() || name[pos] < '0' || name[pos] > '8')
        throw std::invalid_argument("bad pitch " + name);
    return (name[pos] - '0' + 1) * 12 + semitone;
}

std::vector<Note> parseVoice(const std::string& text)
{
    std::vector<Note> notes;
    std::istringstream in(text);
    std::string token;
    int row = 0;
    int barStart = 0;
    while (in >> token) {
        if (token == "|") {
            if (row - barStart != kRowsPerBar)
                throw std::invalid_argument("bar of " + std::to_string(row - barStart) + " rows near row " + std::to_string(row));
            barStart = row;
            continue;
        }
        Note note;
        note.accent = token.back() == '!';
        if (note.accent)
            token.pop_back();
        const std::size_t colon = token.find(':');
        if (colon == std::string::npos)
            throw std::invalid_argument("token without length: " + token);
        const std::string pitch = token.substr(0, colon);
        note.midi = pitch == "-" ? -1 : parsePitch(pitch);
        note.row = row;
        note.rows = std::stoi(token.substr(colon + 1));
        row += note.rows;
        notes.push_back(note);
    }
    if (row % kRowsPerBar != 0)
        throw std::invalid_argument("voice ends inside a bar");
    return notes;
}

Chord parseChord(const std::string& name)
{
    std::size_t pos = 0;
    Chord chord;
    chord.root = (readSemitone(name, pos) + 12) % 12;
    const std::string suffix = name.substr(pos);
    for (const Quality& q : qualities()) {
        if (suffix == q.suffix) {
            chord.intervals = q.intervals;
            return chord;
        }
    }
    throw std::invalid_argument("bad chord " + name);
}

std::vector<Chord> parseChords(const std::string& text)
{
    std::vector<Chord> chords;
    std::istringstream in(text);
    std::string token;
    while (in >> token)
        chords.push_back(parseChord(token));
    return chords;
}

std::uint8_t xmNote(int midi)
{
    const int note = midi - 11;
    if (note < 1 || note > 96)
        throw std::out_of_range("pitch outside the XM range");
    return static_cast<std::uint8_t>(note);
}

int chordTone(const Chord& chord, int floor, int index)
{
    for (int pitch = floor;; ++pitch) {
        const int interval = ((pitch - chord.root) % 12 + 12) % 12;
        for (int i : chord.intervals)
            if (i == interval && index-- == 0)
                return pitch;
    }
}

}  // namespace xmgen
