// One channel of the audio layer: a decoder that runs ahead of the device
// into a ring of frames, and the device's side that drains the ring.
//
// Three threads meet here. The user-interface thread starts, stops and sets
// the loop; the layer's decoder thread tops the ring up; the device thread
// mixes from it. Decoding holds the channel's decode lock: Start for its
// first fill, the decoder thread one chunk at a time, so the user-interface
// thread waits for the lock a chunk at most. The device thread never takes a
// lock: it sees the ring through its two positions and the channel's state
// through atomics.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>

#include "playback/ChannelDecoder.h"

namespace yb {

class LayerChannel {
public:
    static constexpr std::size_t kRingFrames = 65536;   // about 1.5 s; a power of two
    static constexpr std::size_t kChunkFrames = 2048;   // most one decode step renders
    static constexpr std::size_t kStartFrames = 16384;  // decoded by Start itself (about 372 ms)

    LayerChannel(uint32_t handle, std::unique_ptr<ChannelDecoder> decoder);

    uint32_t Handle() const { return handle_; }

    // User-interface thread.
    void Start();  // from the first frame; sound follows at the next pull
    void Stop();   // the next pull has none of this channel
    void SetLoop(bool loop);

    // Decoder thread: decodes one chunk into the ring's free room. True
    // while room is left for more.
    bool TopUp();

    // Device thread: adds this channel's next frames into `mix`, saturating.
    // Returns how many frames it lacked while it should have had them (an
    // underrun); a stopped or finished channel lacks none.
    std::size_t MixInto(int16_t* mix, std::size_t frameCount);

    // Device thread: the channel plays and its ring is below half.
    bool WantsDecoding() const;

private:
    static constexpr uint64_t kStopped = std::numeric_limits<uint64_t>::max();
    static constexpr uint64_t kNoEnd = std::numeric_limits<uint64_t>::max();

    bool DecodeChunk();  // with decodeLock_ held

    const uint32_t handle_;
    std::mutex decodeLock_;  // guards decoder_ and ended_
    std::unique_ptr<ChannelDecoder> decoder_;
    bool ended_ = false;  // the decoder has given its last frame

    // Ring positions count frames since creation; they never wrap.
    std::array<int16_t, kRingFrames * 2> ring_{};
    std::atomic<uint64_t> write_{0};            // advanced by the decoding side
    std::atomic<uint64_t> read_{0};             // advanced by the device thread
    std::atomic<uint64_t> playFrom_{kStopped};  // first frame of this play, or stopped
    std::atomic<uint64_t> endAt_{kNoEnd};       // ring position after the last frame
};

}  // namespace yb
