// The decoders behind the audio layer's channels: an MPEG audio stream read
// in place from a memory image (libmpg123), and a tracker module rendered
// from a memory image (libopenmpt). Both give 44,100 Hz signed 16-bit stereo
// frames, interleaved left/right.
//
// A decoder is not thread-safe: one thread at a time drives it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

struct openmpt_module;

namespace yb {

using AudioImage = std::span<const unsigned char>;

class ChannelDecoder {
public:
    virtual ~ChannelDecoder() = default;

    // Decodes up to `frameCount` frames. Fewer only at the end of a decoder
    // that does not loop; 0 once it has ended.
    virtual std::size_t Render(int16_t* frames, std::size_t frameCount) = 0;

    // Back to the first frame. Does nothing before the first Render, so a
    // fresh decoder gives exactly what a fresh decode of the image gives.
    virtual void Rewind() = 0;

    // Looping: at its end the decoder goes on where the format says (see
    // each decoder). Off at creation.
    virtual void SetLoop(bool loop) = 0;
};

// An MPEG-1/2 Layer I-III stream, decoded gapless: the encoder's delay and
// padding (when the encoder recorded them) are cut off, so a loop goes on
// from the first real frame right after the last. The image is read in
// place, a frame at a time, never copied whole; it must outlive the
// decoder. Null when the image holds no MPEG audio frame.
std::unique_ptr<ChannelDecoder> OpenStreamDecoder(AudioImage image);

// A tracker module (XM and the other formats libopenmpt reads); it loops
// at the song's own restart position. libopenmpt keeps its own parsed copy
// of the module. Null when the image is not a module.
std::unique_ptr<ChannelDecoder> OpenModuleDecoder(AudioImage image);

// The render settings of every module the disk plays: 44,100 Hz, stereo,
// 0 dB master gain, 100 % stereo separation, the 8-tap windowed-sinc
// interpolation filter, the library's default volume ramping, no dither
// (so two renders of one module are equal sample for sample).
void ApplyModuleRenderSettings(openmpt_module* module);

}  // namespace yb
