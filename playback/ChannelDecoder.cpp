/*
 * Turns a compressed stream or a tracker module held in memory into interleaved 16-bit frames,
 * through two classes behind one interface. The two Open functions near the end turn an empty
 * image away, let the library parse the rest and give null when it refuses. Both classes start
 * with a flag that the first Render clears; until then a Rewind leaves the library untouched. The
 * stream class has libmpg123 pull its bytes through a small reader over the image, while the
 * module class hands the whole image to libopenmpt once.
 */
#include "playback/ChannelDecoder.h"

#include <libopenmpt/libopenmpt.h>
#include <mpg123.h>

#include <algorithm>
#include <cstdio>
#include <mutex>

#include "platform/SoundOutput.h"

namespace yb {
namespace {

// Four bytes: two channels of two bytes. Render converts between libmpg123's byte counts and
// frames with it.
constexpr std::size_t kFrameBytes = SoundOutput::kChannels * sizeof(int16_t);

// libmpg123's reader over a memory image: POSIX read and lseek semantics.
struct ImageReader {
    AudioImage image;
    // Stays between 0 and the image size, both included; Read relies on this, as its subtraction
    // would wrap if the position lay past the end.
    std::size_t pos = 0;

    static mpg123_ssize_t Read(void* self, void* buffer, std::size_t bytes) {
        auto* r = static_cast<ImageReader*>(self);
        // At the end of the image this is 0, which libmpg123 takes as the end of the file.
        const std::size_t n = std::min(bytes, r->image.size() - r->pos);
        std::copy_n(r->image.data() + r->pos, n, static_cast<unsigned char*>(buffer));
        r->pos += n;
        return static_cast<mpg123_ssize_t>(n);
    }

    static off_t Seek(void* self, off_t offset, int whence) {
        auto* r = static_cast<ImageReader*>(self);
        const off_t base = whence == SEEK_SET   ? 0
                           : whence == SEEK_CUR ? static_cast<off_t>(r->pos)
                                                : static_cast<off_t>(r->image.size());
        const off_t to = base + offset;
        // The position just past the last byte is allowed, as with a file. In an image of 1,000
        // bytes, an offset of -128 from the end gives 872, while 1,001 from the start is refused
        // and leaves the position as it was.
        if (to < 0 || to > static_cast<off_t>(r->image.size())) {
            return -1;
        }
        r->pos = static_cast<std::size_t>(to);
        return to;
    }
};

class StreamDecoder final : public ChannelDecoder {
public:
    explicit StreamDecoder(AudioImage image) : reader_{image} {}
    // A failed Open also ends here, possibly with a null handle, which mpg123_delete accepts.
    ~StreamDecoder() override { mpg123_delete(handle_); }

    bool Open() {
        // The library is set up once per process, however many decoders are opened and on
        // whichever threads.
        static std::once_flag once;
        std::call_once(once, [] { mpg123_init(); });
        handle_ = mpg123_new(nullptr, nullptr);
        if (handle_ == nullptr) {
            return false;
        }
        mpg123_param(handle_, MPG123_ADD_FLAGS, MPG123_GAPLESS | MPG123_QUIET, 0);
        // One output format whatever the stream holds: libmpg123 doubles a
        // mono stream and resamples another rate.
        mpg123_format_none(handle_);
        mpg123_format(handle_, SoundOutput::kRate, MPG123_STEREO, MPG123_ENC_SIGNED_16);
        // No cleanup callback is given, since the reader is a member of this object and not
        // libmpg123's to free.
        mpg123_replace_reader_handle(handle_, ImageReader::Read, ImageReader::Seek, nullptr);
        long rate = 0;
        int channels = 0;
        int encoding = 0;
        // Reads up to the first frame: an image without one fails here.
        return mpg123_open_handle(handle_, &reader_) == MPG123_OK &&
               mpg123_getformat(handle_, &rate, &channels, &encoding) == MPG123_OK;
    }

    std::size_t Render(int16_t* frames, std::size_t frameCount) override {
        auto* out = reinterpret_cast<unsigned char*>(frames);
        std::size_t done = 0;
        bool rewound = false;
        while (done < frameCount) {
            std::size_t bytes = 0;
            const int result =
                mpg123_read(handle_, out + done * kFrameBytes, (frameCount - done) * kFrameBytes, &bytes);
            // Counted before the result is looked at, because the read that reports the end can
            // still deliver the last frames.
            done += bytes / kFrameBytes;
            fresh_ = false;
            if (bytes > 0) {
                rewound = false;
            }
            // A new format is a notice, not an end; Open allowed a single format, so the frame
            // layout stays the same.
            if (result == MPG123_OK || result == MPG123_NEW_FORMAT) {
                continue;
            }
            // The end, or a stream broken beyond what libmpg123 skips. A
            // loop goes on from the start, unless a whole pass gave nothing.
            if (!loop_ || rewound) {
                break;
            }
            // With 2,048 frames wanted and 500 left, the first pass gives 500 and the reads after
            // this seek fill the other 1,548, so a loop leaves no gap in the buffer.
            mpg123_seek(handle_, 0, SEEK_SET);
            rewound = true;
        }
        return done;
    }

    void Rewind() override {
        if (!fresh_) {
            mpg123_seek(handle_, 0, SEEK_SET);
        }
    }

    void SetLoop(bool loop) override { loop_ = loop; }

private:
    // libmpg123 holds this member's address from Open on, so a decoder must not be moved once
    // opened.
    ImageReader reader_;
    mpg123_handle* handle_ = nullptr;
    bool fresh_ = true;
    bool loop_ = false;
};

class ModuleDecoder final : public ChannelDecoder {
public:
    // Takes ownership of the module, which the destructor destroys. The settings are applied here
    // so that they hold from the first rendered frame.
    explicit ModuleDecoder(openmpt_module* module) : module_(module) {
        ApplyModuleRenderSettings(module_);
        SetLoop(false);
    }
    ~ModuleDecoder() override { openmpt_module_destroy(module_); }

    std::size_t Render(int16_t* frames, std::size_t frameCount) override {
        std::size_t done = 0;
        fresh_ = false;
        while (done < frameCount) {
            // One call may give fewer frames than asked for, so only 0 counts as the end. The
            // target advances in samples, two for each frame.
            const std::size_t n = openmpt_module_read_interleaved_stereo(module_, SoundOutput::kRate, frameCount - done,
                                                                         frames + done * SoundOutput::kChannels);
            if (n == 0) {
                break;
            }
            done += n;
        }
        return done;
    }

    void Rewind() override {
        if (!fresh_) {
            openmpt_module_set_position_order_row(module_, 0, 0);
        }
    }

    // An endless repeat count makes libopenmpt go on at the song's restart
    // position, as the module's own order list says.
    void SetLoop(bool loop) override { openmpt_module_set_repeat_count(module_, loop ? -1 : 0); }

private:
    openmpt_module* module_;
    bool fresh_ = true;
};

}  // namespace

std::unique_ptr<ChannelDecoder> OpenStreamDecoder(AudioImage image) {
    if (image.empty()) {
        return nullptr;
    }
    auto decoder = std::make_unique<StreamDecoder>(image);
    if (!decoder->Open()) {
        return nullptr;
    }
    return decoder;
}

std::unique_ptr<ChannelDecoder> OpenModuleDecoder(AudioImage image) {
    if (image.empty()) {
        return nullptr;
    }
    // Log and error callbacks are silenced, which leaves the null result as the sole sign of
    // failure.
    openmpt_module* module =
        openmpt_module_create_from_memory2(image.data(), image.size(), openmpt_log_func_silent, nullptr,
                                           openmpt_error_func_ignore, nullptr, nullptr, nullptr, nullptr);
    if (module == nullptr) {
        return nullptr;
    }
    return std::make_unique<ModuleDecoder>(module);
}

void ApplyModuleRenderSettings(openmpt_module* module) {
    openmpt_module_set_render_param(module, OPENMPT_MODULE_RENDER_MASTERGAIN_MILLIBEL, 0);
    openmpt_module_set_render_param(module, OPENMPT_MODULE_RENDER_STEREOSEPARATION_PERCENT, 100);
    openmpt_module_set_render_param(module, OPENMPT_MODULE_RENDER_INTERPOLATIONFILTER_LENGTH, 8);
    openmpt_module_set_render_param(module, OPENMPT_MODULE_RENDER_VOLUMERAMPING_STRENGTH, -1);
    openmpt_module_ctl_set_integer(module, "dither", 0);
}

}  // namespace yb
