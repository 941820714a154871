/*
 * Turns an embedded resource into one vector of 16-bit samples, by a separate path for each kind
 * of tune. Each function looks its resource up, sizes the vector from `seconds` and has a decoder
 * of its own write straight into it. The SID path rounds its length up to whole blocks; the other
 * two cut the vector to what was decoded, so they may return less than asked.
 */
#include "tests/e2e/Reference.h"

#include <libopenmpt/libopenmpt.h>
#include <mpg123.h>

#include "assets/Resources.h"
#include "playback/ChannelDecoder.h"
#include "tests/support/DirectRender.h"

namespace yb::test {

std::vector<int16_t> RenderSid(const std::string& resource, double seconds, int powerOnDelay) {
    // The seed does not matter: the disk's own power-on delay is unknown.
    DirectRender render(FindResource(resource), 1, powerOnDelay);
    // Whole quarter-second blocks, as the player renders them.
    constexpr size_t kBlock = 11025;
    // The extra block makes up for the cast's rounding down: 10.1 s gives 40 + 1 blocks, 10.25 s
    // of sound.
    const size_t blocks = static_cast<size_t>(seconds * 4) + 1;
    std::vector<int16_t> out(blocks * kBlock);
    for (size_t b = 0; b < blocks; ++b) {
        render.Render(reinterpret_cast<unsigned char*>(out.data() + b * kBlock), kBlock * 2);
    }
    return out;
}

std::vector<int16_t> DecodeStream(const std::string& resource, double seconds) {
    const ResourceBlock bytes = FindResource(resource);
    mpg123_init();
    mpg123_handle* h = mpg123_new(nullptr, nullptr);
    mpg123_param(h, MPG123_ADD_FLAGS, MPG123_GAPLESS | MPG123_QUIET, 0);
    // Clears the default formats, so that the one set next is the only one the decoder may put
    // out.
    mpg123_format_none(h);
    mpg123_format(h, 44100, MPG123_STEREO, MPG123_ENC_SIGNED_16);
    mpg123_open_feed(h);
    mpg123_feed(h, bytes.data(), bytes.size());
    std::vector<int16_t> out(static_cast<size_t>(seconds * 44100) * 2);
    size_t done = 0;
    while (done < out.size()) {
        size_t got = 0;
        const int r = mpg123_read(h, out.data() + done, (out.size() - done) * 2, &got);
        done += got / 2;
        // A new format is announced before the first samples and is no failure. The whole file was
        // fed at once, so a call for more input means its end.
        if (r != MPG123_OK && r != MPG123_NEW_FORMAT) {
            break;
        }
    }
    out.resize(done);
    mpg123_delete(h);
    return out;
}

std::vector<int16_t> RenderModule(const std::string& resource, double seconds) {
    const ResourceBlock bytes = FindResource(resource);
    openmpt_module* m = openmpt_module_create_from_memory2(bytes.data(), bytes.size(), nullptr, nullptr, nullptr,
                                                           nullptr, nullptr, nullptr, nullptr);
    std::vector<int16_t> out(static_cast<size_t>(seconds * 44100) * 2);
    if (m == nullptr) {
        return {};
    }
    ApplyModuleRenderSettings(m);
    // Repeats without end, so that a module shorter than `seconds` still fills the vector.
    openmpt_module_set_repeat_count(m, -1);
    size_t done = 0;
    while (done < out.size()) {
        // Counted in stereo frames, two values each: one second is 43 full reads of 1024 and a
        // last one of 68.
        const size_t frames = std::min<size_t>(1024, (out.size() - done) / 2);
        const size_t got = openmpt_module_read_interleaved_stereo(m, 44100, frames, out.data() + done);
        if (got == 0) {
            break;
        }
        done += got * 2;
    }
    out.resize(done);
    openmpt_module_destroy(m);
    return out;
}

}  // namespace yb::test
