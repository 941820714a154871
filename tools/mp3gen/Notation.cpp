#include "Notation.h"

#include <sstream>
#include <stdexcept>

namespace mp3gen {
namespace {

constexpr int kEighthsPerBar = 2 * kBeatsPerBar;

int letterSemitone(char letter)
{
    static const std::string letters = "C D EF G A B";
    const std::size_t at = letters.find(letter);
    if (letter == ' ' || at == std::string::npos)
        throw std::invalid_argument(std::string("bad note letter ") + letter);
    return static_cast<int>(at);
}

// The letter with an optional sharp or flat, as semitones above C (-1 for
// Cb); advances `pos` past them.
int readSemitone(const std::string& s, std::size_t& pos)
{
    int semitone = letterSemitone(s.at(pos++));
    if (pos < s.size() && (s[pos] == '#' || s[pos] == 'b'))
        semitone += s[pos++] == '#' ? 1 : -1;
    return semitone;
}

std::vector<int> intervalsOf(const std::string& quality)
{
    if (quality.empty())
        return {0, 4, 7};
    if (quality == "m")
        return {0, 3, 7};
    if (quality == "7")
        return {0, 4, 7, 10};
    if (quality == "m7")
        return {0, 3, 7, 10};
    if (quality == "maj7")
        return {0, 4, 7, 11};
    throw std::invalid_argument("bad chord quality " + quality);
}

std::vector<std::string> split(const std::string& s, char separator)
{
    std::vector<std::string> parts;
    std::stringstream in(s);
    std::string part;
    while (std::getline(in, part, separator))
        parts.push_back(part);
    return parts;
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

std::vector<Note> parseLine(const std::string& text)
{
    std::vector<Note> notes;
    std::istringstream in(text);
    std::string token;
    int eighth = 0;
    int downbeat = 0;
    int barStart = 0;
    while (in >> token) {
        if (token == ">") {
            downbeat = barStart = eighth;
        } else if (token == "|") {
            if (eighth - barStart != kEighthsPerBar)
                throw std::invalid_argument("a bar of " + std::to_string(eighth - barStart) + " eighths in: " + text);
            barStart = eighth;
        } else {
            const std::size_t colon = token.find(':');
            if (colon == std::string::npos)
                throw std::invalid_argument("token without length: " + token);
            const std::string pitch = token.substr(0, colon);
            const int length = std::stoi(token.substr(colon + 1));
            notes.push_back({pitch == "-" ? -1 : parsePitch(pitch), eighth / 2.0, length / 2.0});
            eighth += length;
        }
    }
    if (eighth != barStart)
        throw std::invalid_argument("a line ends inside a bar: " + text);
    for (Note& n : notes)
        n.beat -= downbeat / 2.0;
    return notes;
}

Chord parseChord(const std::string& name)
{
    std::size_t pos = 0;
    Chord chord;
    chord.root = (readSemitone(name, pos) + 12) % 12;
    chord.intervals = intervalsOf(name.substr(pos));
    return chord;
}

std::vector<ChordSpan> parseChords(const std::string& text)
{
    std::vector<ChordSpan> spans;
    std::istringstream in(text);
    std::string token;
    double beat = 0.0;
    while (in >> token) {
        if (token == "~" && !spans.empty()) {
            spans.back().beats += kBeatsPerBar;
            beat += kBeatsPerBar;
            continue;
        }
        const std::vector<std::string> beats = split(token, ',');
        if (beats.size() != 1 && beats.size() != kBeatsPerBar)
            throw std::invalid_argument("a bar of chords needs one or three: " + token);
        const double each = static_cast<double>(kBeatsPerBar) / static_cast<double>(beats.size());
        const std::size_t barStart = spans.size();
        for (const std::string& name : beats) {
            const Chord chord = parseChord(name);
            const bool same = spans.size() > barStart && spans.back().chord.root == chord.root &&
                              spans.back().chord.intervals == chord.intervals;
            if (same)
                spans.back().beats += each;
            else
                spans.push_back({beat, each, chord});
            beat += each;
        }
    }
    return spans;
}

bool inChord(const Chord& chord, int midi)
{
    const int interval = ((midi - chord.root) % 12 + 12) % 12;
    for (int i : chord.intervals)
        if (i == interval)
            return true;
    return false;
}

int chordTone(const Chord& chord, int floor, int index)
{
    for (int pitch = floor;; ++pitch)
        if (inChord(chord, pitch) && index-- == 0)
            return pitch;
}

}  // namespace mp3gen
