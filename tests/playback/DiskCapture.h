// Playback heard as SDL's disk driver writes it: every buffer the output
// fills goes to a file in real time, held against a direct decode.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <string>

#include "playback/AudioLayer.h"
#include "tests/playback/Fixtures.h"
#include "tests/support/Files.h"

namespace yb::test {

// Sends the output of every layer opened from now on into a file.
class DiskCapture {
public:
    explicit DiskCapture(const std::string& name) : path_(dir_.File(name)) {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", path_.c_str(), 1);
    }
    ~DiskCapture() { setenv("SDL_AUDIODRIVER", "dummy", 1); }
    Frames Read() const { return ReadSamples(path_); }

private:
    TempDir dir_{"yb-modstream-play"};
    std::string path_;
};

// Lets the output pull `frames` more frames; a hang guard, not a timing.
void PlayFrames(const DeviceAudioLayer& layer, std::size_t frames);

// Frames the output has written once a stopped play can leave no more in
// it: the output has gone on for a few buffers of silence; 0 before any
// play opened it. A hang guard, not a timing.
std::size_t WrittenAfterStop(const DiskCapture& capture);

// The first frame at or after `from` that is not silence.
std::size_t FirstSound(const Frames& frames, std::size_t from = 0);

// `once`, `times` times over.
Frames Repeat(const Frames& once, int times);

// The capture against the expected sound, lined up on their first sound.
struct Comparison {
    std::size_t lead = 0;      // frames of the capture before the expected sound
    std::size_t matching = 0;  // frames from there on equal to the expected
    bool silentAfter = true;   // every frame after the matching ones is 0
    std::size_t tail = 0;      // frames after the matching ones
};

Comparison Compare(const Frames& capture, const Frames& expected, std::size_t searchFrom = 0);

}  // namespace yb::test
