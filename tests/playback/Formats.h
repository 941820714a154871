// The format the SID player plays in: 44,100 Hz, 16-bit, mono.
#pragma once

#include "playback/AudioBase.h"

namespace yb::test {

inline AudioFormat Mono16() {
    AudioFormat format;
    format.sampleRate = 44100;
    format.precision = 16;
    format.channels = 1;
    return format;
}

}  // namespace yb::test
