/*
 * Builds small tunes in memory and decodes them with mpg123 and libopenmpt directly, as references
 * to compare the player's sound with. Writer lays down the fields of the hand-made XM and of the
 * WAV that lame turns into an MP3. The MP3 paths go through files in a scratch directory, while
 * the module is read from memory. A failed lame run, a file mpg123 cannot open or a module
 * libopenmpt rejects throws std::runtime_error.
 */
#include "tests/playback/Fixtures.h"

#include <libopenmpt/libopenmpt.h>
#include <mpg123.h>

#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string_view>

#include "playback/ChannelDecoder.h"
#include "tests/support/Files.h"
#include "tests/support/Process.h"

namespace yb::test {
namespace {

std::string_view AsText(const Bytes& bytes) { return {reinterpret_cast<const char*>(bytes.data()), bytes.size()}; }

// Little-endian byte writer for the XM and WAV layouts.
struct Writer {
    Bytes out;
    void U8(unsigned v) { out.push_back(static_cast<unsigned char>(v)); }
    void U16(unsigned v) { U8(v & 0xFF), U8(v >> 8); }
    void U32(uint32_t v) { U16(v & 0xFFFF), U16(v >> 16); }
    // Fills exactly `width` bytes: a short string is padded with zeros and a long one is cut, so
    // the fields behind it keep their offsets.
    void Text(const std::string& s, std::size_t width) {
        for (std::size_t i = 0; i < width; ++i) {
            U8(i < s.size() ? static_cast<unsigned char>(s[i]) : 0);
        }
    }
    void Zeros(std::size_t n) { out.insert(out.end(), n, 0); }
};

void Pattern(Writer& w, unsigned note) {
    constexpr unsigned kKeyOff = 97;
    const unsigned cells[4][5] = {{note, 1, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {kKeyOff, 0, 0, 0, 0}};
    // The header length counts itself: 4 + 1 + 2 + 2 = 9. Cells are five plain bytes each; a first
    // byte below 128 marks an XM cell as unpacked.
    w.U32(9), w.U8(0), w.U16(4), w.U16(4 * 5);  // header, packing, rows, data bytes
    for (const auto& cell : cells) {
        for (unsigned v : cell) {
            w.U8(v);
        }
    }
}

void SquareInstrument(Writer& w) {
    constexpr unsigned kPeriod = 32;
    w.U32(263), w.Text("square", 22), w.U8(0), w.U16(1), w.U32(40);
    // 33 of the 263 bytes are written by now: 4 + 22 + 1 + 2 + 4. The zeroed key map sends every
    // key to sample 0.
    w.Zeros(263 - 33);  // key map, envelopes (none), vibrato, fadeout, reserved
    w.U32(kPeriod), w.U32(0), w.U32(kPeriod), w.U8(48), w.U8(0), w.U8(1), w.U8(128), w.U8(0), w.U8(0);
    w.Text("square", 22);
    int previous = 0;  // sample bytes are stored as deltas
    for (unsigned i = 0; i < kPeriod; ++i) {
        const int v = i < kPeriod / 2 ? 60 : -60;
        // The first delta is 60, the step down at i = 16 is -120, stored as 136, and the rest are
        // 0; the reader's 8-bit running sum wraps back to the same values.
        w.U8(static_cast<unsigned>((v - previous) & 0xFF));
        previous = v;
    }
}

// A 44,100 Hz 16-bit stereo WAV file around `pcm`.
void WriteWav(const std::string& path, const std::vector<int16_t>& pcm) {
    const auto data = static_cast<uint32_t>(pcm.size() * sizeof(int16_t));
    Writer w;
    // RIFF's size leaves out the first 8 of the 44 header bytes, hence 36 plus the samples.
    w.Text("RIFF", 4), w.U32(36 + data), w.Text("WAVEfmt ", 8), w.U32(16), w.U16(1), w.U16(2);
    w.U32(44100), w.U32(44100 * 4), w.U16(4), w.U16(16), w.Text("data", 4), w.U32(data);
    const auto* bytes = reinterpret_cast<const unsigned char*>(pcm.data());
    w.out.insert(w.out.end(), bytes, bytes + data);
    WriteFile(path, AsText(w.out));
}

Frames Interleaved(const std::string& path, mpg123_handle* h) {
    Frames frames;
    if (mpg123_open(h, path.c_str()) != MPG123_OK) {
        throw std::runtime_error("mpg123_open");
    }
    int16_t block[4096];
    for (;;) {
        std::size_t bytes = 0;
        const int result = mpg123_read(h, block, sizeof block, &bytes);
        // Samples are kept before the result is looked at, so a last call that brings some along
        // with its end mark loses none.
        frames.insert(frames.end(), block, block + bytes / sizeof(int16_t));
        if (result != MPG123_OK && result != MPG123_NEW_FORMAT) {
            break;
        }
    }
    return frames;
}

}  // namespace

Bytes EncodeSineMp3(std::size_t frames) {
    std::vector<int16_t> pcm(frames * 2);
    for (std::size_t i = 0; i < frames; ++i) {
        // One period is 100 frames on the left and 50 on the right; the differing pitch and level
        // make swapped channels show up in a comparison.
        const double phase = 2 * std::numbers::pi * 441.0 * static_cast<double>(i) / 44100.0;
        pcm[i * 2] = static_cast<int16_t>(std::lround(12000 * std::sin(phase)));
        pcm[i * 2 + 1] = static_cast<int16_t>(std::lround(8000 * std::sin(2 * phase)));
    }
    const TempDir scratch("yb-modstream-play");
    const std::string wav = scratch.File("sine.wav");
    const std::string mp3 = scratch.File("sine.mp3");
    WriteWav(wav, pcm);
    const Finished lame = Run({"lame", "--quiet", "-m", "j", "-b", "128", wav, mp3});
    if (lame.exitCode != 0) {
        throw std::runtime_error("lame failed: " + lame.output);
    }
    return ReadFile(mp3);
}

Bytes MakeTinyXm() {
    Writer w;
    w.Text("Extended Module: ", 17), w.Text("tiny", 20), w.U8(0x1A), w.Text("yulebox test", 20);
    // 276 counts from this field itself: 4 + 8 x 2 + 256 bytes of order table.
    w.U16(0x0104), w.U32(276);
    w.U16(2), w.U16(1), w.U16(1), w.U16(2), w.U16(1), w.U16(1), w.U16(3), w.U16(125);
    w.U8(0), w.U8(1), w.Zeros(254);
    Pattern(w, 49);  // C-4
    Pattern(w, 56);  // G-4
    SquareInstrument(w);
    return w.out;
}

Frames DecodeMp3Direct(const Bytes& image) {
    const TempDir scratch("yb-modstream-play");
    const std::string path = scratch.File("direct.mp3");
    WriteFile(path, AsText(image));
    mpg123_init();
    mpg123_handle* h = mpg123_new(nullptr, nullptr);
    mpg123_param(h, MPG123_ADD_FLAGS, MPG123_GAPLESS | MPG123_QUIET, 0);
    // Clears the accepted formats, so that the next line leaves one, the format the int16_t buffer
    // is read as.
    mpg123_format_none(h);
    mpg123_format(h, 44100, MPG123_STEREO, MPG123_ENC_SIGNED_16);
    Frames frames = Interleaved(path, h);
    mpg123_delete(h);
    return frames;
}

Frames RenderModuleDirect(const Bytes& image, std::size_t frames, bool loop, int order) {
    openmpt_module* module = openmpt_module_create_from_memory2(image.data(), image.size(), nullptr, nullptr, nullptr,
                                                                nullptr, nullptr, nullptr, nullptr);
    if (module == nullptr) {
        throw std::runtime_error("not a module");
    }
    ApplyModuleRenderSettings(module);
    openmpt_module_set_repeat_count(module, loop ? -1 : 0);
    if (order != 0) {
        openmpt_module_set_position_order_row(module, order, 0);
    }
    Frames out(frames * 2);
    std::size_t done = 0;
    while (done < frames) {
        // A read may bring fewer frames than asked for; 0 means the module has ended, and the
        // result is then cut to what came.
        const std::size_t n =
            openmpt_module_read_interleaved_stereo(module, 44100, frames - done, out.data() + done * 2);
        if (n == 0) {
            break;
        }
        done += n;
    }
    out.resize(done * 2);
    openmpt_module_destroy(module);
    return out;
}

}  // namespace yb::test
