// Small tunes made on the spot, and the direct decodes that the layer's
// output is held against.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace yb::test {

using Bytes = std::vector<unsigned char>;
using Frames = std::vector<int16_t>;  // interleaved left/right

// A stereo sine of `frames` frames (a whole number of 441 Hz periods
// loops without a click), encoded by lame at 128 kbit/s with its gapless
// tag.
Bytes EncodeSineMp3(std::size_t frames);

// An XM of one channel and two one-bar patterns, order list {0, 1}, restart
// position 1: order 0 plays C-4, order 1 plays G-4, each note keyed off on
// the bar's last row, so every bar begins from silence.
Bytes MakeTinyXm();
inline constexpr std::size_t kTinyXmOrderFrames = 4 * 3 * 882;  // rows x ticks x frames per tick

// The whole stream, decoded by libmpg123 from a file of its own, gapless.
Frames DecodeMp3Direct(const Bytes& image);

// The module's first `frames` frames, rendered by libopenmpt with the disk's
// settings; `loop` repeats it endlessly, and `order` is where it begins.
Frames RenderModuleDirect(const Bytes& image, std::size_t frames, bool loop, int order = 0);

}  // namespace yb::test
