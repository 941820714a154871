/*
 * Waits on a running output and measures what it wrote to the capture file. The waits poll a
 * growing count, the layer's pulled frames or the file's size, and return quietly after a minute,
 * leaving it to the caller's checks to notice. Compare finds where the expected sound begins in a
 * capture, then counts equal frames from there.
 */
#include "tests/playback/DiskCapture.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace yb::test {

void PlayFrames(const DeviceAudioLayer& layer, std::size_t frames) {
    const uint64_t until = layer.PulledFrames() + frames;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (layer.PulledFrames() < until && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

std::size_t WrittenAfterStop(const DiskCapture& capture) {
    const std::size_t stopped = capture.Read().size() / 2;
    if (stopped == 0) {
        return 0;  // no play has opened the output yet, so none left frames in it
    }
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (capture.Read().size() / 2 < stopped + 4096 && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return capture.Read().size() / 2;
}

// Either channel may be the one that sounds. With silence to the end the result is the frame
// count, one past the last frame.
std::size_t FirstSound(const Frames& frames, std::size_t from) {
    for (std::size_t i = from * 2; i < frames.size(); ++i) {
        if (frames[i] != 0) {
            return i / 2;
        }
    }
    return frames.size() / 2;
}

Frames Repeat(const Frames& once, int times) {
    Frames out;
    for (int i = 0; i < times; ++i) {
        out.insert(out.end(), once.begin(), once.end());
    }
    return out;
}

Comparison Compare(const Frames& capture, const Frames& expected, std::size_t searchFrom) {
    Comparison c;
    const std::size_t expectedLead = FirstSound(expected);
    // Expected sound may itself begin with silence: first sound at 3 there and at 1003 in the
    // capture gives a lead of 1000. The min keeps the unsigned difference at 0 when the capture
    // sounds earlier.
    c.lead = FirstSound(capture, searchFrom) - std::min(expectedLead, FirstSound(capture, searchFrom));
    const std::size_t n = std::min(capture.size() / 2 - c.lead, expected.size() / 2);
    while (c.matching < n && capture[(c.lead + c.matching) * 2] == expected[c.matching * 2] &&
           capture[(c.lead + c.matching) * 2 + 1] == expected[c.matching * 2 + 1]) {
        ++c.matching;
    }
    const auto rest = capture.begin() + static_cast<std::ptrdiff_t>((c.lead + c.matching) * 2);
    // True as well when nothing follows the matching frames, so `tail` tells whether any silence
    // was seen.
    c.silentAfter = std::all_of(rest, capture.end(), [](int16_t s) { return s == 0; });
    c.tail = static_cast<std::size_t>(capture.end() - rest) / 2;
    return c;
}

}  // namespace yb::test
