/*
 * Turns a Module into the bytes of an XM file, front to back in one pass. serialise drives the
 * work: the header, then each pattern, then each instrument with its sample, all appended to one
 * Writer. Nothing is patched afterwards, so a size or count must be known before the data it
 * describes. Ranges checked here throw std::runtime_error, which ends the whole run without a
 * result.
 */
#include "tools/xmgen/XmFormat.h"

#include <algorithm>
#include <stdexcept>

namespace xmgen {
namespace {

// These sizes are sums of the fields written below and must change with them: here 4 for the size
// itself, eight 16-bit values and 256 orders.
constexpr std::uint32_t kHeaderSize = 276;        // counted from offset 60
constexpr std::uint32_t kInstrumentHeader = 263;  // with samples
constexpr std::uint32_t kEmptyInstrument = 29;    // size, name, type, count
constexpr std::uint32_t kSampleHeader = 40;
constexpr std::uint16_t kLinearFrequencies = 1;

// Wider values are built from u8, low byte first, so the output doesn't depend on the host's byte
// order: 0x0104 becomes 04 01.
class Writer {
public:
    void u8(std::uint8_t v) { bytes_.push_back(v); }
    void u16(std::uint16_t v) {
        u8(v & 0xFF);
        u8(v >> 8);
    }
    void u32(std::uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    }
    // Writes exactly `width` bytes, cutting a long string and padding a short one with zeros, so
    // the fields after it keep their offsets.
    void text(const std::string& s, std::size_t width) {
        for (std::size_t i = 0; i < width; ++i) {
            u8(i < s.size() ? static_cast<std::uint8_t>(s[i]) : 0);
        }
    }
    void zeros(std::size_t n) { bytes_.insert(bytes_.end(), n, 0); }
    void append(const std::vector<std::uint8_t>& v) { bytes_.insert(bytes_.end(), v.begin(), v.end()); }
    std::vector<std::uint8_t> take() { return std::move(bytes_); }

private:
    std::vector<std::uint8_t> bytes_;
};

void writeHeader(Writer& w, const Module& m) {
    w.text("Extended Module: ", 17);
    w.text(m.name, 20);
    w.u8(0x1A);
    w.text(m.tracker, 20);
    w.u16(0x0104);
    w.u32(kHeaderSize);
    w.u16(m.songLength);
    w.u16(m.restartPosition);
    w.u16(kChannels);
    w.u16(static_cast<std::uint16_t>(m.patterns.size()));
    w.u16(static_cast<std::uint16_t>(m.instruments.size()));
    w.u16(kLinearFrequencies);
    w.u16(m.speed);
    w.u16(m.bpm);
    // The whole table is written whatever songLength says, which is how entries behind the song's
    // end reach the file.
    for (std::uint8_t order : m.orders) {
        w.u8(order);
    }
}

// Packs one cell: a flag byte 0x80 | present-fields, then those fields,
// unless all five are present, where the plain five bytes are shorter.
void packCell(Writer& w, const Cell& c) {
    // Bit i of the mask stands for fields[i], so this order is the file's order. Note 49,
    // instrument 1 and volume 0x50 give 0x87 49 1 0x50; an empty cell is the single byte 0x80.
    const std::uint8_t fields[5] = {c.note, c.instrument, c.volume, c.effect, c.param};
    std::uint8_t mask = 0;
    for (int i = 0; i < 5; ++i) {
        if (fields[i] != 0) {
            mask |= static_cast<std::uint8_t>(1 << i);
        }
    }
    // Without a flag byte the note comes first, and its top bit must be clear to tell the two
    // forms apart; notes up to 97 keep it so.
    if (mask == 0x1F) {
        for (std::uint8_t f : fields) {
            w.u8(f);
        }
        return;
    }
    w.u8(0x80 | mask);
    for (int i = 0; i < 5; ++i) {
        if (fields[i] != 0) {
            w.u8(fields[i]);
        }
    }
}

void writePattern(Writer& w, const Pattern& p) {
    // Packed into a buffer of its own because the packed length stands in front of the data.
    Writer data;
    for (const Row& row : p.rows) {
        for (const Cell& cell : row) {
            packCell(data, cell);
        }
    }
    const std::vector<std::uint8_t> packed = data.take();
    if (p.rows.empty() || p.rows.size() > 256 || packed.size() > 0xFFFF) {
        throw std::runtime_error("pattern size out of range");
    }
    // Length of this pattern header: 4 + 1 + 2 + 2 bytes.
    w.u32(9);
    w.u8(0);
    w.u16(static_cast<std::uint16_t>(p.rows.size()));
    w.u16(static_cast<std::uint16_t>(packed.size()));
    w.append(packed);
}

// Fills all 12 slots, 48 bytes, since the instrument header has a fixed size; the point count
// written later tells how many are in use.
void writeEnvelope(Writer& w, const Envelope& e) {
    for (std::size_t i = 0; i < 12; ++i) {
        const auto point = i < e.points.size() ? e.points[i] : std::pair<std::uint16_t, std::uint16_t>{0, 0};
        w.u16(point.first);
        w.u16(point.second);
    }
}

void writeSampleHeader(Writer& w, const Sample& s) {
    constexpr std::uint8_t kSixteenBit = 0x10;
    constexpr std::uint8_t kForwardLoop = 0x01;
    // Length and loop are held in frames but stored in bytes, two per 16-bit frame: a loop of 512
    // frames is written as 1024.
    w.u32(static_cast<std::uint32_t>(s.pcm.size() * 2));
    w.u32(s.loopStart * 2);
    w.u32(s.loopLength * 2);
    w.u8(s.volume);
    w.u8(static_cast<std::uint8_t>(s.finetune));
    w.u8(kSixteenBit | (s.loopLength > 0 ? kForwardLoop : 0));
    w.u8(s.panning);
    w.u8(static_cast<std::uint8_t>(s.relativeNote));
    w.u8(0);
    w.text(s.name, 22);
}

// Sample data is stored as the difference of each value to the one before.
void writeSampleData(Writer& w, const Sample& s) {
    std::int16_t previous = 0;
    for (std::int16_t v : s.pcm) {
        // The cast wraps modulo 65536, so large jumps survive: 30000 to -30000 is stored as 5536,
        // and adding that in 16 bits gives -30000 again.
        w.u16(static_cast<std::uint16_t>(v - previous));
        previous = v;
    }
}

void writeInstrumentBody(Writer& w, const Instrument& ins) {
    constexpr std::uint8_t kEnvelopeOn = 1;
    constexpr std::uint8_t kSustainOn = 2;
    const Envelope& env = ins.volumeEnvelope;
    w.u32(kSampleHeader);
    w.zeros(96);  // every note plays sample 0
    writeEnvelope(w, env);
    // The panning envelope, left empty; its point count and type below are 0 as well.
    writeEnvelope(w, Envelope{});
    w.u8(static_cast<std::uint8_t>(env.points.size()));
    w.u8(0);
    // A sustain of -1 is written as 0 and not as 255; the flag in `type` tells whether the point
    // counts.
    w.u8(static_cast<std::uint8_t>(std::max(env.sustain, 0)));
    w.u8(0);
    w.u8(0);
    w.zeros(3);
    std::uint8_t type = env.points.empty() ? 0 : kEnvelopeOn;
    if (!env.points.empty() && env.sustain >= 0) {
        type |= kSustainOn;
    }
    w.u8(type);
    w.u8(0);
    w.u8(0);  // sine vibrato
    w.u8(ins.vibratoSweep);
    w.u8(ins.vibratoDepth);
    w.u8(ins.vibratoRate);
    w.u16(ins.fadeout);
    w.zeros(22);
}

void writeInstrument(Writer& w, const Instrument& ins) {
    // One sample at most, as the note map sends every note to sample 0, and 12 points at most, as
    // writeEnvelope would drop the rest.
    if (ins.samples.size() > 1 || ins.volumeEnvelope.points.size() > 12) {
        throw std::runtime_error("instrument out of range");
    }
    w.u32(ins.samples.empty() ? kEmptyInstrument : kInstrumentHeader);
    w.text(ins.name, 22);
    w.u8(0);
    w.u16(static_cast<std::uint16_t>(ins.samples.size()));
    // An unused slot ends after its 29 bytes, matching the size written above.
    if (ins.samples.empty()) {
        return;
    }
    writeInstrumentBody(w, ins);
    for (const Sample& s : ins.samples) {
        writeSampleHeader(w, s);
    }
    // A second loop, because the format puts all sample headers of an instrument before the first
    // sample's data.
    for (const Sample& s : ins.samples) {
        writeSampleData(w, s);
    }
}

}  // namespace

std::vector<std::uint8_t> serialise(const Module& module) {
    Writer w;
    writeHeader(w, module);
    for (const Pattern& p : module.patterns) {
        writePattern(w, p);
    }
    for (const Instrument& ins : module.instruments) {
        writeInstrument(w, ins);
    }
    return w.take();
}

}  // namespace xmgen
