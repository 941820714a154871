// Direct renders of the embedded tunes, straight from the decoding
// libraries, to compare with what the disk plays.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace yb::test {

// 44,100 Hz signed 16-bit; SID tunes mono, the stream and the module
// interleaved stereo. `seconds` of audio from the tune's beginning. A SID
// render powers on after `powerOnDelay` cycles, or after a random delay
// as the disk's engine does when it is -1.
std::vector<int16_t> RenderSid(const std::string& resource, double seconds, int powerOnDelay = -1);
std::vector<int16_t> DecodeStream(const std::string& resource, double seconds);
std::vector<int16_t> RenderModule(const std::string& resource, double seconds);

}  // namespace yb::test
