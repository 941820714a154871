/*
 * Mixes decoded channels into one sound output with three threads at work: the user-interface
 * thread adds, starts and frees channels, the output pulls frames through FillFrames, and a
 * decoder thread tops the channels up ahead of those pulls. A pull that finds a channel wanting
 * data wakes the decoder through a counter. The channel array needs no lock, since a slot is
 * filled before channelCount_ covers it and emptied only after both other threads are out.
 */
#include "playback/AudioLayer.h"

#include <algorithm>

#include "playback/LayerChannel.h"

namespace yb {

DeviceAudioLayer::DeviceAudioLayer(std::shared_ptr<SoundOutput> output) : output_(std::move(output)) {}

DeviceAudioLayer::~DeviceAudioLayer() { Release(); }

bool DeviceAudioLayer::Init() {
    if (attached_ || !output_->Attach(*this)) {
        return false;
    }
    attached_ = true;
    // Release leaves the flag raised, so it has to drop before the new thread first reads it, or a
    // reopened layer would never decode.
    quit_.store(false, std::memory_order_release);
    decoder_ = std::thread([this] { Decode(); });
    return true;
}

ChannelHandle DeviceAudioLayer::CreateStream(AudioImage image) {
    return attached_ ? AddChannel(OpenStreamDecoder(image)) : 0;
}

ChannelHandle DeviceAudioLayer::LoadModule(AudioImage image) {
    return attached_ ? AddChannel(OpenModuleDecoder(image)) : 0;
}

ChannelHandle DeviceAudioLayer::AddChannel(std::unique_ptr<ChannelDecoder> decoder) {
    const std::size_t count = channelCount_.load(std::memory_order_relaxed);
    if (!decoder || count == kMaxChannels) {
        return 0;
    }
    // Handles go on counting after a Release, so an old one does not soon match a new channel.
    // After UINT32_MAX comes 1, because 0 means no channel.
    lastHandle_ = lastHandle_ == UINT32_MAX ? 1 : lastHandle_ + 1;
    channels_[count] = std::make_unique<LayerChannel>(lastHandle_, std::move(decoder));
    channelCount_.store(count + 1, std::memory_order_release);
    return lastHandle_;
}

LayerChannel* DeviceAudioLayer::Find(ChannelHandle channel) const {
    const std::size_t count = channelCount_.load(std::memory_order_relaxed);
    for (std::size_t i = 0; i < count; ++i) {
        if (channel != 0 && channels_[i]->Handle() == channel) {
            return channels_[i].get();
        }
    }
    return nullptr;
}

bool DeviceAudioLayer::SetFlags(ChannelHandle channel, uint32_t flags) {
    LayerChannel* found = Find(channel);
    if (found != nullptr) {
        found->SetLoop((flags & kChannelLoop) != 0);
    }
    return found != nullptr;
}

bool DeviceAudioLayer::Start(ChannelHandle channel) {
    LayerChannel* found = Find(channel);
    if (found != nullptr) {
        // The channel starts inside Restart, where no pull can be mixing from it; the wake
        // follows, so that a sleeping decoder looks at it again.
        output_->Restart(*this, [found] { found->Start(); });
        WakeDecoder();
    }
    return found != nullptr;
}

bool DeviceAudioLayer::Stop(ChannelHandle channel) {
    LayerChannel* found = Find(channel);
    if (found != nullptr) {
        found->Stop();
    }
    return found != nullptr;
}

void DeviceAudioLayer::Release() {
    if (!attached_) {
        return;
    }
    output_->Detach(*this);  // no pull runs after this
    attached_ = false;
    held_.store(false, std::memory_order_relaxed);
    // Raised before the wake, so that the decoder wakes to see it. The channels may be freed only
    // after the join, since until then a TopUp could still be running on one.
    quit_.store(true, std::memory_order_release);
    WakeDecoder();
    decoder_.join();
    const std::size_t count = channelCount_.exchange(0, std::memory_order_acq_rel);
    for (std::size_t i = 0; i < count; ++i) {
        channels_[i].reset();
    }
}

// The switch happens while no pull runs, and the sound the device held
// queued is replaced from the new state: silence, or the channels' next frames.
void DeviceAudioLayer::Hold(bool held) {
    if (attached_) {
        output_->Restart(*this, [this, held] { held_.store(held, std::memory_order_relaxed); });
    }
}

void DeviceAudioLayer::FillFrames(int16_t* frames, std::size_t frameCount) noexcept {
    std::fill_n(frames, frameCount * SoundOutput::kChannels, int16_t{0});
    if (held_.load(std::memory_order_relaxed)) {
        return;  // the channels keep their place; a hold lacks no frames
    }
    const std::size_t count = channelCount_.load(std::memory_order_acquire);
    bool wantsDecoding = false;
    std::size_t lacking = 0;
    for (std::size_t i = 0; i < count; ++i) {
        lacking += channels_[i]->MixInto(frames, frameCount);
        wantsDecoding = wantsDecoding || channels_[i]->WantsDecoding();
    }
    if (wantsDecoding) {
        WakeDecoder();
    }
    // Summed over the channels: two that each fall 100 frames short in one pull add 200.
    underrunFrames_.fetch_add(lacking, std::memory_order_relaxed);
    pulledFrames_.fetch_add(frameCount, std::memory_order_relaxed);
}

void DeviceAudioLayer::WakeDecoder() {
    // A futex wake where a waiter sleeps: no lock, fit for the device thread.
    wake_.fetch_add(1, std::memory_order_release);
    wake_.notify_one();
}

void DeviceAudioLayer::Decode() {
    while (!quit_.load(std::memory_order_acquire)) {
        // Read before the work: if a pull raises wake_ from 7 to 8 during the rounds below,
        // wait(7) returns at once and the request is not slept through.
        const uint32_t seen = wake_.load(std::memory_order_acquire);
        // One chunk per channel per round, so that no channel waits for
        // another to fill its whole ring.
        bool more = true;
        while (more && !quit_.load(std::memory_order_acquire)) {
            more = false;
            const std::size_t count = channelCount_.load(std::memory_order_acquire);
            for (std::size_t i = 0; i < count; ++i) {
                // TopUp stands left of the || so that it runs for each channel even once more is
                // true.
                more = channels_[i]->TopUp() || more;
            }
        }
        wake_.wait(seen, std::memory_order_acquire);
    }
}

}  // namespace yb
