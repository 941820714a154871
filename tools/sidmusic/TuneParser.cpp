/*
 * Reads tune notation line by line into a Tune, in a single pass. Parser keeps a cursor over the
 * lines, and both the top level and the pattern and song blocks advance it through next(), so an
 * error can be tied to the line being read. Each pattern block gets its own PatternReader, which
 * turns words into events and checks them against the bar length. Since names are looked up at
 * once, instruments must come before the patterns that use them, and patterns before the song that
 * places them.
 */
#include "tools/sidmusic/TuneParser.h"

#include "tools/sidmusic/Notation.h"

#include <algorithm>
#include <cctype>
#include <sstream>
#include <stdexcept>

namespace sidmusic {
namespace {

// Runs of blanks never yield an empty word, so callers may look at a word's first character
// without a check. A blank line yields an empty list.
std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> result;
    for (std::string word; in >> word;) {
        result.push_back(word);
    }
    return result;
}

// Takes everything between the first and the last quote, so quotes inside the text are kept. A
// lone quote makes both positions equal and is refused.
std::string quoted(const std::string& line) {
    const auto first = line.find('"');
    const auto last = line.rfind('"');
    if (first == std::string::npos || last == first) {
        throw std::runtime_error("expected a quoted text");
    }
    return line.substr(first + 1, last - first - 1);
}

struct Reference {
    std::string name;
    int transpose = 0;
    int repeat = 1;
};

// Splits "name+3" / "name-2*4" into name, transpose and repeat count.
Reference parseReference(std::string word) {
    Reference ref;
    // The repeat has to come off first: in "name-2*4" the transpose would otherwise be read from
    // "2*4", which is not a number. The signs and the star are therefore not usable in the names
    // of patterns that a song refers to.
    if (auto star = word.find('*'); star != std::string::npos) {
        ref.repeat = parseDecimal(word.substr(star + 1));
        word.resize(star);
        if (ref.repeat < 1) {
            throw std::runtime_error("repeat count below 1");
        }
    }
    if (auto sign = word.find_first_of("+-"); sign != std::string::npos) {
        ref.transpose = parseDecimal(word.substr(sign + 1)) * (word[sign] == '-' ? -1 : 1);
        word.resize(sign);
    }
    ref.name = word;
    return ref;
}

class Parser {
public:
    // Cuts each line at its first semicolon. Lines left blank by this are kept, so that an index
    // plus one is still the line number in the source.
    explicit Parser(const std::string& text) {
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) {
            lines_.push_back(line.substr(0, line.find(';')));
        }
    }

    // Meant to be called once, as the finished tune is moved out of the parser.
    Tune run() {
        while (next()) {
            try {
                topLevel(words(lines_[line_]));
            } catch (const std::runtime_error& error) {
                // The blocks move line_ on as they read, so the number belongs to the line inside
                // the block and not to the one that opened it.
                throw std::runtime_error("line " + std::to_string(line_ + 1) + ": " + error.what());
            }
        }
        // One voice is enough to test: seqRow accepts only rows in which all three voices last
        // equally long and longer than 0.
        if (tune_.voices[0].empty()) {
            throw std::runtime_error("no song");
        }
        return std::move(tune_);
    }

private:
    // Moves to the next line that has words, which is why callers can use w[0] right away.
    bool next() {
        while (++line_ < lines_.size()) {
            if (!words(lines_[line_]).empty()) {
                return true;
            }
        }
        return false;
    }

    void topLevel(const std::vector<std::string>& w) {
        if (w[0] == "title") {
            tune_.title = quoted(lines_[line_]);
        } else if (w[0] == "author") {
            tune_.author = quoted(lines_[line_]);
        } else if (w[0] == "released") {
            tune_.released = quoted(lines_[line_]);
        } else if (w[0] == "groove") {
            groove(w);
        } else if (w[0] == "bar" && w.size() == 2) {
            // Takes effect for patterns read after this line, as PatternReader checks against the
            // value current at that time.
            tune_.barRows = parseDecimal(w[1]);
        } else if (w[0] == "volume" && w.size() == 2) {
            tune_.volume = parseDecimal(w[1]);
            if (tune_.volume < 1 || tune_.volume > 15) {
                throw std::runtime_error("volume is 1 to 15");
            }
        } else if (w[0] == "ins" && w.size() >= 2) {
            instrument(w);
        } else if (w[0] == "pat" && w.size() == 2) {
            pattern(w[1]);
        } else if (w[0] == "song") {
            song();
        } else {
            throw std::runtime_error("unknown line '" + w[0] + "'");
        }
    }

    void groove(const std::vector<std::string>& w) {
        // Drops the default of one 6-frame row; a later groove line replaces an earlier one
        // entirely.
        tune_.groove.clear();
        for (std::size_t i = 1; i < w.size(); ++i) {
            const int frames = parseDecimal(w[i]);
            if (frames < 3 || frames > 255) {
                throw std::runtime_error("a row lasts 3 to 255 frames");
            }
            tune_.groove.push_back(frames);
        }
        if (tune_.groove.empty()) {
            throw std::runtime_error("empty groove");
        }
    }

    void instrument(const std::vector<std::string>& w) {
        if (tune_.instrumentByName.count(w[1])) {
            throw std::runtime_error("instrument '" + w[1] + "' defined twice");
        }
        Instrument ins;
        ins.name = w[1];
        // The index is the position the instrument takes in the vector below, and events refer to
        // it by that number. Instruments must be neither reordered nor removed afterwards.
        ins.index = static_cast<int>(tune_.instruments.size());
        for (std::size_t i = 2; i < w.size(); ++i) {
            const auto eq = w[i].find('=');
            if (eq == std::string::npos) {
                throw std::runtime_error("expected key=value, got '" + w[i] + "'");
            }
            // An empty value such as "ad=" splits into no parts, which expectCount then refuses.
            instrumentKey(ins, w[i].substr(0, eq), split(w[i].substr(eq + 1), ','));
        }
        tune_.instrumentByName[ins.name] = ins.index;
        tune_.instruments.push_back(ins);
    }

    // Must run before v is indexed, since nothing else guards those accesses.
    static void expectCount(const std::vector<std::string>& v, std::size_t n, const std::string& key) {
        if (v.size() != n) {
            throw std::runtime_error(key + " takes " + std::to_string(n) + " value(s)");
        }
    }

    // Keys with several values are dealt with here and return early; what remains must have
    // exactly one value and goes to scalarKey. Widths, cutoffs, resonance and envelope bytes are
    // read as hex, while speeds, delays and steps are decimal: "pw=800" stores 2048, "pwspeed=20"
    // stores 20.
    static void instrumentKey(Instrument& ins, const std::string& key, const std::vector<std::string>& v) {
        if (key == "prog") {
            // Removes the default step, which would otherwise play ahead of the listed ones.
            ins.program.clear();
            for (const std::string& step : v) {
                ins.program.push_back(waveStep(step));
            }
            return;
        }
        if (key == "filter") {
            expectCount(v, 5, key);
            ins.filterCut = parseHex(v[0]);
            ins.filterEnd = parseHex(v[1]);
            ins.filterStep = parseDecimal(v[2]);
            ins.filterRes = parseHex(v[3]);
            ins.filterMode = parseFilterMode(v[4]);
            // An instrument without this key keeps a cutoff of 0, so requiring 1 or more keeps the
            // two cases apart.
            if (ins.filterCut < 1) {
                throw std::runtime_error("a filter cutoff starts at 1 or more");
            }
            return;
        }
        if (key == "vib") {
            expectCount(v, 3, key);
            ins.vibDelay = parseDecimal(v[0]);
            ins.vibSpeed = parseDecimal(v[1]);
            ins.vibDepth = parseDecimal(v[2]);
            return;
        }
        if (key == "pwrange") {
            expectCount(v, 2, key);
            ins.pulseMin = parseHex(v[0]);
            ins.pulseMax = parseHex(v[1]);
            return;
        }
        expectCount(v, 1, key);
        scalarKey(ins, key, v[0]);
    }

    static void scalarKey(Instrument& ins, const std::string& key, const std::string& value) {
        if (key == "ad") {
            ins.ad = parseHexByte(value);
        } else if (key == "sr") {
            ins.sr = parseHexByte(value);
        } else if (key == "loop") {
            ins.loop = parseDecimal(value);
        } else if (key == "pw") {
            ins.pulseWidth = parseHex(value);
        } else if (key == "pwspeed") {
            ins.pulseSpeed = parseDecimal(value);
        } else if (key == "glide") {
            ins.glide = parseDecimal(value);
        } else if (key == "bend") {
            ins.bend = parseDecimal(value);
        } else if (key == "arpspeed") {
            ins.arpSpeed = parseDecimal(value);
        } else if (key == "note") {
            ins.drumNote = note(value);
        } else {
            throw std::runtime_error("unknown instrument key '" + key + "'");
        }
    }

    // Accepts eight octaves, "c0" = 0 to "b7" = 95. The lower test is needed because "cb0" parses
    // to -1.
    static int note(const std::string& word) {
        auto n = parseNoteName(word);
        if (!n || *n < 0 || *n > 95) {
            throw std::runtime_error("bad note '" + word + "'");
        }
        return *n;
    }

    // "pulse" (relative 0), "saw:+7", "noise:c7" (absolute).
    static WaveStep waveStep(const std::string& text) {
        const auto parts = split(text, ':');
        // Refusing an empty second part, as in "saw:", makes it valid to read its first character
        // below.
        if (parts.empty() || parts.size() > 2 || (parts.size() == 2 && parts[1].empty())) {
            throw std::runtime_error("bad wave step '" + text + "'");
        }
        WaveStep step;
        step.waveform = parseWaveform(parts[0]);
        if (parts.size() == 1) {
            return step;
        }
        const char first = parts[1][0];
        // A sign or a digit means semitones relative to the note, anything else a note name. So
        // "saw:+7" and "saw:7" both give relative 7, and "noise:c7" gives absolute 84.
        step.absolute = first != '+' && first != '-' && !std::isdigit(static_cast<unsigned char>(first));
        step.pitch = step.absolute ? note(parts[1]) : parseDecimal(parts[1]);
        return step;
    }

    // Defined after PatternReader, because it creates one and needs the complete class.
    void pattern(const std::string& name);
    void song();
    void seqRow(const std::string& text);
    int place(int voice, const Reference& ref);

    std::vector<std::string> lines_;
    // One before the first line: the increment in next() wraps this value round to 0.
    std::size_t line_ = static_cast<std::size_t>(-1);
    Tune tune_;
};

// Reads the words of one pattern; durations, instrument and chord carry
// from word to word.
class PatternReader {
public:
    PatternReader(Tune& tune, Pattern& pattern) : tune_(tune), pattern_(pattern) {}

    // The first character decides, and whatever has no prefix of its own is taken as a note, rest
    // or hold. Bar lines must stand apart with blanks around them, since "c4|" would arrive as one
    // word and fail as a note.
    void word(const std::string& w) {
        if (w == "|") {
            barLine();
        } else if (w[0] == '/') {
            rows_ = positive(w.substr(1));
        } else if (w[0] == '@') {
            instrument_ = instrumentIndex(w.substr(1));
        } else if (w[0] == '[') {
            chord(w);
        } else if (w[0] == '%') {
            drum(w.substr(1));
        } else {
            event(w);
        }
    }

    // The last bar line may be left out: the fill is 0 after a closing "|" and a full barRows
    // without it. Anything between is an unfinished bar.
    void finish() {
        if (barFill_ != 0 && barFill_ != tune_.barRows) {
            throw std::runtime_error("pattern '" + pattern_.name + "' ends inside a bar (" + std::to_string(barFill_) +
                                     " rows)");
        }
        if (pattern_.events.empty()) {
            throw std::runtime_error("empty pattern '" + pattern_.name + "'");
        }
    }

private:
    static int positive(const std::string& text) {
        const int value = parseDecimal(text);
        if (value < 1) {
            throw std::runtime_error("a length is at least 1 row");
        }
        return value;
    }

    // Only an exactly full bar may be closed; with 16 rows, four events of 4 rows will do.
    void barLine() {
        if (barFill_ != tune_.barRows) {
            throw std::runtime_error("bar of " + std::to_string(barFill_) + " rows in pattern '" + pattern_.name + "'");
        }
        barFill_ = 0;
    }

    int instrumentIndex(const std::string& name) const {
        auto found = tune_.instrumentByName.find(name);
        if (found == tune_.instrumentByName.end()) {
            throw std::runtime_error("unknown instrument '" + name + "'");
        }
        return found->second;
    }

    void chord(const std::string& w) {
        // Also catches a lone "[", so the word has at least two characters when the brackets are
        // stripped.
        if (w.back() != ']') {
            throw std::runtime_error("bad chord '" + w + "'");
        }
        const std::string inner = w.substr(1, w.size() - 2);
        if (inner.empty() || inner == "-") {
            chord_ = 0;
            return;
        }
        const std::vector<int> offsets = parseChord(inner);
        // Equal chords share one entry across all patterns: "[maj]" and "[0.4.7]" get the same
        // index. The search skips entry 0, which means no chord, so even "[0]" gets an entry of
        // its own.
        const auto found = std::find(tune_.chords.begin() + 1, tune_.chords.end(), offsets);
        // When nothing is found this is the old size, the very index the new entry will have. It
        // must be worked out before push_back, which can invalidate the iterator.
        chord_ = static_cast<int>(found - tune_.chords.begin());
        if (found == tune_.chords.end()) {
            tune_.chords.push_back(offsets);
        }
    }

    // "c4", "~d4:3", "r", "-:8".
    void event(const std::string& w) {
        Event e;
        std::string body = w;
        if (auto colon = body.find(':'); colon != std::string::npos) {
            // A length after the colon holds for this event alone; rows_ stays as the last "/"
            // word set it.
            e.rows = positive(body.substr(colon + 1));
            body.resize(colon);
        } else {
            e.rows = rows_;
        }
        if (body == "r") {
            e.kind = Event::Kind::Rest;
        } else if (body == "-") {
            e.kind = Event::Kind::Hold;
        } else {
            e.legato = body[0] == '~';
            auto n = parseNoteName(e.legato ? body.substr(1) : body);
            if (!n || *n < 0 || *n > 95) {
                throw std::runtime_error("bad note '" + w + "'");
            }
            // Rests and holds are allowed without an instrument and keep -1 in their event.
            if (instrument_ < 0) {
                throw std::runtime_error("note before any @instrument in '" + pattern_.name + "'");
            }
            e.kind = Event::Kind::Note;
            e.note = *n;
            e.instrument = instrument_;
            e.chord = chord_;
        }
        add(e);
    }

    // Plays the named instrument at its own drumNote, without a chord. The current instrument and
    // chord are left alone, so in "@lead c4 %kick d4" the last note is played by lead again.
    void drum(const std::string& w) {
        Event e;
        const auto colon = w.find(':');
        e.kind = Event::Kind::Note;
        e.instrument = instrumentIndex(w.substr(0, colon));
        e.note = tune_.instruments[e.instrument].drumNote;
        e.rows = colon == std::string::npos ? rows_ : positive(w.substr(colon + 1));
        add(e);
    }

    void add(const Event& e) {
        // No event may reach past a bar: 8 rows followed by 12 make 20 and fail when the bar has
        // 16. A longer sound has to go on in the next bar with a hold, as in "c4:16 | -:16".
        barFill_ += e.rows;
        if (barFill_ > tune_.barRows) {
            throw std::runtime_error("event crosses a bar line in pattern '" + pattern_.name + "'");
        }
        pattern_.events.push_back(e);
    }

    // Shared with the parser: instruments and barRows are read from it, and new chords are added
    // to it.
    Tune& tune_;
    Pattern& pattern_;
    // These defaults apply afresh to each pattern, because every pattern has its own reader;
    // nothing carries over from the one before. Within a pattern they last across source lines.
    int rows_ = 4;
    int instrument_ = -1;
    int chord_ = 0;
    // Rows filled since the last bar line.
    int barFill_ = 0;
};

void Parser::pattern(const std::string& name) {
    if (tune_.patternByName.count(name)) {
        throw std::runtime_error("pattern '" + name + "' defined twice");
    }
    Pattern pattern;
    pattern.name = name;
    pattern.index = static_cast<int>(tune_.patterns.size());
    PatternReader reader(tune_, pattern);
    for (;;) {
        if (!next()) {
            throw std::runtime_error("pattern '" + name + "' has no end");
        }
        const auto w = words(lines_[line_]);
        // Recognised only as the first word of a line; elsewhere it would be read as a note and
        // refused.
        if (w[0] == "end") {
            break;
        }
        for (const std::string& word : w) {
            reader.word(word);
        }
    }
    // The pattern is added to the tune only after this check, at the index it was given above.
    reader.finish();
    tune_.patternByName[name] = pattern.index;
    tune_.patterns.push_back(pattern);
}

void Parser::song() {
    for (;;) {
        if (!next()) {
            throw std::runtime_error("song has no end");
        }
        const auto w = words(lines_[line_]);
        if (w[0] == "end") {
            return;
        }
        if (w[0] == "loop") {
            // Each voice has its own index because equal time can take different numbers of
            // placements: after "a | b*2 | c" the sizes are 1, 2 and 1. As this runs between seq
            // lines, where the voices are level, all three indices mark the same row.
            for (int v = 0; v < 3; ++v) {
                tune_.loopIndex[v] = tune_.voices[v].size();
            }
        } else if (w[0] == "seq") {
            // Works on the raw line, since the columns are divided by "|" and not by blanks. The
            // first "seq" found is the keyword itself, so a pattern name containing it does no
            // harm.
            seqRow(lines_[line_].substr(lines_[line_].find("seq") + 3));
        } else {
            throw std::runtime_error("expected seq, loop or end");
        }
    }
}

// "a, b+2 | c*2 | d": appends each voice's patterns; all three must last
// equally long so that the voices stay in step.
void Parser::seqRow(const std::string& text) {
    const auto columns = split(text, '|');
    if (columns.size() != 3) {
        throw std::runtime_error("seq needs three voices separated by |");
    }
    int rows[3] = {0, 0, 0};
    for (int v = 0; v < 3; ++v) {
        for (const std::string& word : words(columns[v])) {
            for (const std::string& item : split(word, ',')) {
                // Commas and blanks both separate patterns, so "a, b" leaves an empty item after
                // the comma, which is skipped.
                if (!item.empty()) {
                    rows[v] += place(v, parseReference(item));
                }
            }
        }
    }
    // With a of 16 rows and b and c of 32, "a*2 | b | c" passes. A voice left blank counts 0 rows
    // and fails, so silence needs a pattern of rests.
    if (rows[0] != rows[1] || rows[1] != rows[2] || rows[0] == 0) {
        throw std::runtime_error("voices of a seq differ in length: " + std::to_string(rows[0]) + ", " +
                                 std::to_string(rows[1]) + ", " + std::to_string(rows[2]) + " rows");
    }
}

// Adds one placement per repeat and returns the rows they cover, which seqRow sums: a 16-row
// pattern with "*2" gives two entries and 32.
int Parser::place(int voice, const Reference& ref) {
    auto found = tune_.patternByName.find(ref.name);
    if (found == tune_.patternByName.end()) {
        throw std::runtime_error("unknown pattern '" + ref.name + "'");
    }
    for (int r = 0; r < ref.repeat; ++r) {
        tune_.voices[voice].push_back({found->second, ref.transpose});
    }
    return ref.repeat * tune_.patterns[found->second].rows();
}

}  // namespace

Tune parseTune(const std::string& text) { return Parser(text).run(); }

}  // namespace sidmusic
