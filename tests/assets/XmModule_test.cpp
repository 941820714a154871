// The module tune "Feliz": its header read byte by byte, its patterns and
// instruments walked, and its playback through libopenmpt and xmp.
#include <gtest/gtest.h>
#include <libopenmpt/libopenmpt.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <string>

#include "tests/support/Files.h"
#include "tests/support/Process.h"

namespace modstream {
namespace {

using yb::test::FindProgram;
using yb::test::Finished;
using yb::test::ReadFile;
using yb::test::TempDir;
using yb::test::TunePath;

// With a header size of 276 the patterns start at 60 + 276 = 336, which is also where the 256-byte
// order table from offset 80 ends.
constexpr std::size_t kHeaderStart = 60;  // the header size counts from here
constexpr int kChannels = 4;

// Little-endian value of up to 4 bytes, built from the highest byte down: 04 01 gives 0x01, then
// 0x0104. at() throws beyond the end, so a wrong offset fails the test instead of reading stray
// memory.
std::uint32_t le(const std::vector<std::uint8_t>& b, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) {
        v = (v << 8) | b.at(at + static_cast<std::size_t>(i));
    }
    return v;
}

// Filled by readPattern, which adds to the counts and sets without clearing them, so each pattern
// needs a fresh one. Packing starts at -1 because 0 is the value the tests expect to read.
struct PatternSummary {
    std::uint32_t headerLength = 0;
    int packing = -1;
    int rows = 0;
    std::array<int, kChannels> notesPerChannel{};
    std::array<std::set<int>, kChannels> instrumentsPerChannel;
    std::set<int> pitches;
};

// Unpacks one pattern at `at`; returns the offset after it.
std::size_t readPattern(const std::vector<std::uint8_t>& f, std::size_t at, PatternSummary& p) {
    p.headerLength = le(f, at, 4);
    p.packing = f.at(at + 4);
    p.rows = static_cast<int>(le(f, at + 5, 2));
    // The header length counts from the pattern's first byte, its own field included. With a
    // header of 9 and 500 packed bytes, the next pattern starts at at + 509.
    const std::size_t end = at + p.headerLength + le(f, at + 7, 2);
    std::size_t i = at + p.headerLength;
    // Cells are stored row by row, one per channel, so cell % kChannels is the channel: cell 6 is
    // the third channel of the second row.
    for (int cell = 0; i < end; ++cell) {
        const std::uint8_t first = f.at(i);
        // A first byte with the top bit set is a mask of the fields that follow. Otherwise it is
        // the note itself and all five fields are present, so i must stay on it.
        const std::uint8_t mask = (first & 0x80) ? first : 0x1F;
        if (first & 0x80) {
            ++i;
        }
        const int note = (mask & 1) ? f.at(i) : 0;
        if (mask & 2) {
            // mask & 1 doubles as the offset: the instrument comes second if there is a note byte,
            // first if there is none.
            p.instrumentsPerChannel[static_cast<std::size_t>(cell % kChannels)].insert(f.at(i + (mask & 1)));
        }
        // One byte for each field bit; the top bit must not be counted. 0x83 leaves 0x03, so two
        // bytes, note and instrument, are passed.
        i += static_cast<std::size_t>(std::popcount(static_cast<unsigned>(mask & 0x1F)));
        // Pitches are 1 to 96; 97 is the key-off and 0 means no note.
        if (note > 0 && note < 97) {
            ++p.notesPerChannel[static_cast<std::size_t>(cell % kChannels)];
            p.pitches.insert(note);
        }
    }
    return end;
}

class FelizXm : public ::testing::Test {
protected:
    // Read once for the whole suite; the tests share these bytes and must not change them.
    static void SetUpTestSuite() { file_ = ReadFile(TunePath("feliz.xm")); }
    static std::vector<std::uint8_t> file_;
};

std::vector<std::uint8_t> FelizXm::file_;

TEST_F(FelizXm, HeaderFieldsAreExact) {
    // Guards the unchecked indexing below.
    ASSERT_GT(file_.size(), 336u);
    EXPECT_EQ(std::string(file_.begin(), file_.begin() + 17), "Extended Module: ");
    EXPECT_EQ(std::string(file_.begin() + 17, file_.begin() + 22), "Feliz");
    EXPECT_EQ(file_[37], 0x1A);
    struct Field {
        const char* name;
        std::size_t offset;
        int bytes;
        std::uint32_t expected;
    };
    const Field fields[] = {
        {"version", 58, 2, 0x0104}, {"header size", 60, 4, 276},
        {"song length", 64, 2, 10}, {"restart position", 66, 2, 1},
        {"channels", 68, 2, 4},     {"patterns", 70, 2, 18},
        {"instruments", 72, 2, 32}, {"flags (linear)", 74, 2, 1},
        {"tempo", 76, 2, 4},        {"BPM", 78, 2, 125},
    };
    for (const Field& f : fields) {
        EXPECT_EQ(le(file_, f.offset, f.bytes), f.expected) << f.name;
    }
}

// Ten orders can play ten patterns: the song plays ten different ones,
// and the order table lists all eighteen, the other eight right after the
// song's end.
TEST_F(FelizXm, OrderTableHoldsTenDistinctSongPatternsThenTheOtherEight) {
    const auto orders = file_.begin() + 80;
    const std::set<int> song(orders, orders + 10);
    const std::set<int> listed(orders, orders + 18);
    EXPECT_EQ(song.size(), 10u);
    EXPECT_EQ(listed, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}));
    EXPECT_TRUE(std::all_of(orders + 18, orders + 256, [](std::uint8_t o) { return o == 0; }));
}

TEST_F(FelizXm, EveryPatternHoldsMusicOnSeveralChannels) {
    std::size_t at = kHeaderStart + le(file_, kHeaderStart, 4);
    for (int index = 0; index < 18; ++index) {
        SCOPED_TRACE("pattern " + std::to_string(index));
        PatternSummary p;
        // The returned end is the next pattern's start, so a wrong size in one pattern throws off
        // all that follow.
        at = readPattern(file_, at, p);
        EXPECT_EQ(p.headerLength, 9u);
        EXPECT_EQ(p.packing, 0);
        EXPECT_EQ(p.rows, 128);
        EXPECT_GE(std::count_if(p.notesPerChannel.begin(), p.notesPerChannel.end(), [](int n) { return n >= 8; }), 3);
        EXPECT_GE(p.pitches.size(), 10u);
    }
}

// Instruments 7 to 18 are the drums and percussion; they play on the
// fourth channel alone, and nothing else does, so no tune note cuts a hit
// short and no hit cuts a tune note.
TEST_F(FelizXm, PercussionPlaysOnAChannelOfItsOwn) {
    constexpr int kFirstDrum = 7;
    constexpr int kLastDrum = 18;
    const auto isDrum = [](int instrument) { return instrument >= kFirstDrum && instrument <= kLastDrum; };
    std::size_t at = kHeaderStart + le(file_, kHeaderStart, 4);
    for (int index = 0; index < 18; ++index) {
        SCOPED_TRACE("pattern " + std::to_string(index));
        PatternSummary p;
        at = readPattern(file_, at, p);
        const auto& drums = p.instrumentsPerChannel[kChannels - 1];
        // Needed beside the next check, since all_of is true for an empty set.
        EXPECT_FALSE(drums.empty());
        EXPECT_TRUE(std::all_of(drums.begin(), drums.end(), isDrum));
        for (int c = 0; c + 1 < kChannels; ++c) {
            const auto& tuned = p.instrumentsPerChannel[static_cast<std::size_t>(c)];
            EXPECT_TRUE(std::none_of(tuned.begin(), tuned.end(), isDrum)) << "channel " << c + 1;
        }
    }
}

TEST_F(FelizXm, InstrumentsCarrySixteenBitSamplesUpToTheFileEnd) {
    std::size_t at = kHeaderStart + le(file_, kHeaderStart, 4);
    for (int index = 0; index < 18; ++index) {
        // Skips a pattern by its sizes alone: the 9-byte header and the packed length stored at
        // offset 7.
        at += 9 + le(file_, at + 7, 2);
    }
    int withSamples = 0;
    for (int index = 0; index < 32; ++index) {
        SCOPED_TRACE("instrument " + std::to_string(index + 1));
        const std::uint32_t size = le(file_, at, 4);
        const std::uint32_t samples = le(file_, at + 27, 2);
        // With one sample at most, its data directly follows its header. Several would put all
        // their headers first, and the step at the loop's end would go wrong.
        ASSERT_LE(samples, 1u);
        // Must come before the read at offset 29: the sample header size matters only where there
        // is a sample.
        if (samples == 0) {
            at += size;
            continue;
        }
        ++withSamples;
        const std::size_t sample = at + size;
        const std::uint32_t length = le(file_, sample, 4);
        // Loop start plus loop length, both in bytes like the sample length.
        const std::uint32_t loopEnd = le(file_, sample + 4, 4) + le(file_, sample + 8, 4);
        EXPECT_TRUE(file_.at(sample + 14) & 0x10) << "16-bit";
        EXPECT_GT(length, 0u);
        EXPECT_LE(loopEnd, length);
        // On the right, at is still the instrument's start, where the sample header size is kept.
        at = sample + le(file_, at + 29, 4) + length;
    }
    EXPECT_GE(withSamples, 12);
    // Landing exactly on the end confirms every size on the way and leaves no room for trailing
    // bytes.
    EXPECT_EQ(at, file_.size());
}

TEST_F(FelizXm, LoadsInLibopenmptWithTheHeaderValues) {
    openmpt::module m(file_.data(), file_.size());
    EXPECT_EQ(m.get_metadata("type"), "xm");
    EXPECT_EQ(m.get_metadata("title"), "Feliz");
    EXPECT_EQ(m.get_num_orders(), 10);
    EXPECT_EQ(m.get_num_patterns(), 18);
    EXPECT_EQ(m.get_num_instruments(), 32);
    EXPECT_EQ(m.get_num_channels(), 4);
    EXPECT_EQ(m.get_current_speed(), 4);
    EXPECT_EQ(m.get_current_tempo(), 125);
}

TEST_F(FelizXm, RendersThirtySecondsOfMusicOnAllFourChannels) {
    constexpr int kRate = 44100;
    openmpt::module m(file_.data(), file_.size());
    std::vector<float> second(2 * kRate);
    std::set<int> patterns;
    std::array<bool, kChannels> heard{};
    double quietest = 1.0;
    float peak = 0.0f;
    for (int s = 0; s < 30; ++s) {
        // Blocks of at most 1024 frames, about 23 ms, let the pattern and channel levels be looked
        // at often. If reads come back full, a second takes 43 blocks and one of 68 frames.
        for (std::size_t done = 0; done < static_cast<std::size_t>(kRate);) {
            const std::size_t n =
                m.read_interleaved_stereo(kRate, std::min<std::size_t>(1024, kRate - done), &second[2 * done]);
            // Zero frames means the song has ended; without this stop the loop would never finish.
            ASSERT_GT(n, 0u);
            done += n;
            patterns.insert(m.get_current_pattern());
            for (int c = 0; c < kChannels; ++c) {
                // Once true, stays true: a channel needs to sound only once in the 30 seconds.
                heard[static_cast<std::size_t>(c)] =
                    heard[static_cast<std::size_t>(c)] || m.get_current_channel_vu_mono(c) > 0.0f;
            }
        }
        double sum = 0.0;
        for (float v : second) {
            sum += static_cast<double>(v) * v;
            peak = std::max(peak, std::abs(v));
        }
        quietest = std::min(quietest, std::sqrt(sum / static_cast<double>(second.size())));
    }
    EXPECT_GT(quietest, 0.01) << "a second of near silence";
    EXPECT_LT(peak, 1.0f) << "clipped";
    EXPECT_GE(patterns.size(), 3u);
    EXPECT_EQ(heard, (std::array<bool, kChannels>{true, true, true, true}));
}

TEST_F(FelizXm, AtItsEndTheSongGoesOnAtTheRestartPosition) {
    openmpt::module m(file_.data(), file_.size());
    // Repeats without end; by default the song plays once and would stop instead of going back.
    m.set_repeat_count(-1);
    // Order 9 is the last of ten. At speed 4 and tempo 125 a row lasts 4 x 20 ms, so the 8 rows
    // left take 0.64 s and the one second rendered below ends just inside the restart order.
    m.set_position_order_row(9, 120);
    std::vector<float> buffer(2 * 44100);
    m.read_interleaved_stereo(44100, 44100, buffer.data());
    EXPECT_EQ(m.get_current_order(), 1);
}

TEST_F(FelizXm, LoadsAndRendersInXmp) {
    const auto xmp = FindProgram("xmp");
    if (!xmp) {
        GTEST_SKIP() << "xmp is not installed";
    }
    const std::string path = TunePath("feliz.xm").string();
    const Finished info = yb::test::Run({xmp->string(), "--norc", "--load-only", "-v", path});
    ASSERT_EQ(info.exitCode, 0) << info.output;
    for (const char* line :
         {"Module name  : Feliz", "XM 1.04", "Module length: 10 patterns", "Instruments  : 32", "Channels     : 4"}) {
        EXPECT_NE(info.output.find(line), std::string::npos) << line << " in\n" << info.output;
    }
    // libxmp counts one blank pattern of its own beside the module's.
    EXPECT_TRUE(info.output.find("Patterns     : 18") != std::string::npos ||
                info.output.find("Patterns     : 19") != std::string::npos)
        << info.output;

    const TempDir dir("yb-modstream");
    const std::string wav = (dir.Path() / "feliz.wav").string();
    ASSERT_EQ(yb::test::Run({xmp->string(), "--norc", "-q", "-t", "20", "-o", wav, path}).exitCode, 0);
    const std::vector<std::uint8_t> pcm = ReadFile(wav);
    // Allows a second less than the 20 asked for: 19 s of 16-bit stereo at 4 bytes a frame is
    // 3,351,600 bytes.
    ASSERT_GT(pcm.size(), 19u * 44100 * 4);
    double sum = 0.0;
    // Samples start after the usual 44-byte WAV header.
    for (std::size_t i = 44; i + 1 < pcm.size(); i += 2) {
        const auto v = static_cast<std::int16_t>(pcm[i] | (pcm[i + 1] << 8));
        sum += static_cast<double>(v) * v;
    }
    // The loudness floor is 2 percent of full scale, about 655 on the 16-bit scale.
    EXPECT_GT(std::sqrt(sum / static_cast<double>((pcm.size() - 44) / 2)), 0.02 * 32768);
}

}  // namespace
}  // namespace modstream
