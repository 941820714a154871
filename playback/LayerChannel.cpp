/*
 * Fills a ring of frames from a decoder on one side and mixes it out on the other, using positions
 * that only grow and are reduced modulo the ring size at each access. Start rewinds and prefills,
 * TopUp adds a chunk at a time, and MixInto frees room by moving the read position. Each side
 * publishes its position after touching the samples, so the other never uses frames too early.
 * Stop changes one atomic and leaves decoder and ring as they are.
 */
#include "playback/LayerChannel.h"

#include <algorithm>

namespace yb {
namespace {

// Adds `count` samples of `from` into `into`, clamped to 16 bits.
void AddSaturating(int16_t* __restrict into, const int16_t* __restrict from, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        // The sum is computed as int, so 30,000 + 10,000 reaches the clamp as 40,000 and becomes
        // 32,767 instead of wrapping.
        into[i] = static_cast<int16_t>(std::clamp(into[i] + from[i], -32768, 32767));
    }
}

}  // namespace

LayerChannel::LayerChannel(uint32_t handle, std::unique_ptr<ChannelDecoder> decoder)
    : handle_(handle), decoder_(std::move(decoder)) {}

void LayerChannel::Start() {
    // The device may still be draining an earlier play: stopping first
    // makes it drop that at once, and the new play begins at the ring's
    // write position, past everything decoded so far.
    playFrom_.store(kStopped, std::memory_order_release);
    std::lock_guard<std::mutex> hold(decodeLock_);
    decoder_->Rewind();
    ended_ = false;
    endAt_.store(kNoEnd, std::memory_order_release);
    const uint64_t from = write_.load(std::memory_order_relaxed);
    // Ends early when DecodeChunk meets the tune's end or runs out of room.
    while (write_.load(std::memory_order_relaxed) - from < kStartFrames && DecodeChunk()) {
    }
    // Published last: a device thread that sees the new start also sees the prefilled frames and
    // the cleared end mark, not the previous play's end.
    playFrom_.store(from, std::memory_order_release);
}

void LayerChannel::Stop() { playFrom_.store(kStopped, std::memory_order_release); }

void LayerChannel::SetLoop(bool loop) {
    std::lock_guard<std::mutex> hold(decodeLock_);
    decoder_->SetLoop(loop);
}

bool LayerChannel::TopUp() {
    if (playFrom_.load(std::memory_order_acquire) == kStopped) {
        return false;
    }
    std::lock_guard<std::mutex> hold(decodeLock_);
    return DecodeChunk();
}

bool LayerChannel::DecodeChunk() {
    const uint64_t write = write_.load(std::memory_order_relaxed);
    const std::size_t room = kRingFrames - static_cast<std::size_t>(write - read_.load(std::memory_order_acquire));
    if (ended_ || room == 0) {
        return false;
    }
    const std::size_t at = static_cast<std::size_t>(write % kRingFrames);
    // Bounded by the free room, the run up to the ring's edge and the chunk size. With write at
    // 70,000 and read at 10,000, room is 5,536 and the index 4,464, so 2,048 frames are wanted and
    // the result is true.
    const std::size_t want = std::min({room, kRingFrames - at, kChunkFrames});
    const std::size_t got = decoder_->Render(ring_.data() + at * 2, want);
    write_.store(write + got, std::memory_order_release);
    if (got < want) {
        ended_ = true;
        endAt_.store(write + got, std::memory_order_release);
        return false;
    }
    return room > want;
}

std::size_t LayerChannel::MixInto(int16_t* mix, std::size_t frameCount) {
    const uint64_t from = playFrom_.load(std::memory_order_acquire);
    if (from == kStopped) {
        return 0;
    }
    // Skips what an earlier play left undrained: with read at 40,000 and the play starting at
    // 50,000, those 10,000 frames are dropped.
    const uint64_t start = std::max(read_.load(std::memory_order_relaxed), from);
    const uint64_t available = write_.load(std::memory_order_acquire) - start;
    const std::size_t take = static_cast<std::size_t>(std::min<uint64_t>(available, frameCount));
    for (std::size_t done = 0; done < take;) {
        const std::size_t at = static_cast<std::size_t>((start + done) % kRingFrames);
        const std::size_t n = std::min(take - done, kRingFrames - at);
        AddSaturating(mix + done * 2, ring_.data() + at * 2, n * 2);
        done += n;
    }
    read_.store(start + take, std::memory_order_release);
    // With 1,024 frames asked for and 300 available, the result is 0 if the tune ends there,
    // otherwise 724.
    const bool finished = start + take >= endAt_.load(std::memory_order_acquire);
    return finished ? 0 : frameCount - take;
}

bool LayerChannel::WantsDecoding() const {
    if (playFrom_.load(std::memory_order_acquire) == kStopped || endAt_.load(std::memory_order_acquire) != kNoEnd) {
        return false;
    }
    const uint64_t queued = write_.load(std::memory_order_acquire) - read_.load(std::memory_order_relaxed);
    return queued < kRingFrames / 2;
}

}  // namespace yb
