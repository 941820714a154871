/*
 * Reads the score's text into notes and chords and maps MIDI pitches to pattern notes. A running
 * row count gives each note its start, and rests are stored like notes, so the list covers the
 * voice without gaps.
 */
#include "tools/xmgen/Music.h"

#include <sstream>
#include <stdexcept>

namespace xmgen {

std::vector<Note> parseVoice(const std::string& text) {
    std::vector<Note> notes;
    std::istringstream in(text);
    std::string token;
    int row = 0;
    int barStart = 0;
    while (in >> token) {
        if (token == "|") {
            if (row - barStart != kRowsPerBar) {
                throw std::invalid_argument("bar of " + std::to_string(row - barStart) + " rows near row " +
                                            std::to_string(row));
            }
            barStart = row;
            continue;
        }
        Note note;
        note.accent = token.back() == '!';
        if (note.accent) {
            token.pop_back();
        }
        const std::size_t colon = token.find(':');
        if (colon == std::string::npos) {
            throw std::invalid_argument("token without length: " + token);
        }
        const std::string pitch = token.substr(0, colon);
        note.midi = pitch == "-" ? -1 : synth::parsePitch(pitch);
        note.row = row;
        note.rows = std::stoi(token.substr(colon + 1));
        row += note.rows;
        notes.push_back(note);
    }
    // The last bar needs no closing bar line, so its length is checked here. Final bars run
    // together without a line pass if they add up to a multiple of 16.
    if (row % kRowsPerBar != 0) {
        throw std::invalid_argument("voice ends inside a bar");
    }
    return notes;
}

std::vector<Chord> parseChords(const std::string& text) {
    std::vector<Chord> chords;
    std::istringstream in(text);
    std::string token;
    while (in >> token) {
        chords.push_back(parseChord(token));
    }
    return chords;
}

std::uint8_t xmNote(int midi) {
    // MIDI 12 maps to 1, 60 to 49 and 107 to 96, the highest allowed.
    const int note = midi - 11;
    if (note < 1 || note > 96) {
        throw std::out_of_range("pitch outside the XM range");
    }
    return static_cast<std::uint8_t>(note);
}

}  // namespace xmgen
