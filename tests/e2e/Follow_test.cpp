// The matcher that tells which tune the capture holds: a gap that a busy
// machine leaves in the output is bridged, anything else heard is not.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/e2e/Playing.h"

namespace yb {
namespace {

// Two seconds of stereo with no zero sample: a tune to match against.
std::vector<int16_t> Tune(double hz) {
    std::vector<int16_t> out(2 * 88200);
    for (size_t i = 0; i < out.size(); ++i) {
        // i / 2 is the frame number, so both channels of a frame share one phase; the offset,
        // +1000 left and -1000 right, keeps them apart. The peak of 9000 fits int16_t.
        const double v = 8000 * std::sin(hz * double(i / 2) / 44100 * 6.283) + (i % 2 == 0 ? 1000 : -1000);
        out[i] = static_cast<int16_t>(v == 0 ? 1 : v);
    }
    return out;
}

std::vector<int16_t> Part(const std::vector<int16_t>& x, size_t fromFrame, size_t toFrame) {
    // Two samples make a frame, and toFrame is exclusive: 20000 to 60000 gives 40000 frames. The
    // caller keeps both within x.
    return {x.begin() + static_cast<long>(2 * fromFrame), x.begin() + static_cast<long>(2 * toFrame)};
}

std::vector<int16_t> operator+(std::vector<int16_t> a, const std::vector<int16_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<int16_t> Silence(size_t frames) { return std::vector<int16_t>(2 * frames); }

struct Heard {
    const char* what;
    std::vector<int16_t> capture;
    bool bridged;
};

TEST(Follow, BridgesGapsInTheTuneButNothingElse) {
    const std::vector<int16_t> tune = Tune(441);
    const std::vector<int16_t> other = Tune(523);
    std::vector<int16_t> mixed = Part(tune, 0, 60000);
    // The first 20000 frames stay pure tune, so there is an opening to find. Halving both before
    // adding keeps the sum within int16_t.
    for (size_t i = 2 * 20000; i < mixed.size(); ++i) {
        mixed[i] = static_cast<int16_t>(mixed[i] / 2 + other[i] / 2);
    }
    // The tune may resume a little off: 900 silent frames in place of 800 are bridged, but
    // skipping 2000 frames in a 900-frame gap is not. The 20-frame dropout resumes exactly in
    // place and still must not pass.
    const std::vector<Heard> cases{
        {"the tune", Silence(100) + Part(tune, 0, 60000), true},
        {"a gap, then the tune where it stopped", Part(tune, 0, 20000) + Silence(4000) + Part(tune, 20000, 60000),
         true},
        {"a gap that took the place of some", Part(tune, 0, 20000) + Silence(900) + Part(tune, 20800, 60000), true},
        {"a gap, then a jump on past it", Part(tune, 0, 20000) + Silence(900) + Part(tune, 22000, 60000), false},
        {"a gap, then the opening again", Part(tune, 0, 20000) + Silence(4000) + Part(tune, 0, 60000), false},
        {"a gap, then another tune", Part(tune, 0, 20000) + Silence(4000) + Part(other, 20000, 60000), false},
        {"another tune joins in", mixed, false},
        {"a short dropout", Part(tune, 0, 20000) + Silence(20) + Part(tune, 20020, 60000), false},
    };
    for (const Heard& heard : cases) {
        SCOPED_TRACE(heard.what);
        size_t refStart = 0;
        const size_t at = FindOpening(heard.capture, tune, refStart);
        ASSERT_NE(at, std::string::npos);
        // 2 * 44100 samples are 44100 stereo frames, which reaches well past the trouble at frame
        // 20000.
        const Followed followed = Follow(heard.capture, at, tune, refStart, 2 * 44100);
        // A case that must not be bridged has to fail both ways: too little matched, and a place
        // reported where it differs.
        EXPECT_EQ(followed.matched >= 2 * 44100, heard.bridged);
        EXPECT_EQ(followed.differsAt == std::string::npos, heard.bridged);
    }
}

}  // namespace
}  // namespace yb
