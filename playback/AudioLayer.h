// The audio layer that plays the disk's MPEG stream and tracker module:
// one sound output and the channels that play on it.
//
// Every operation is called on the user-interface thread. The channels
// decode on a thread of the layer's own, ahead of the output device, so
// that neither a decode nor a call here makes the sound stutter.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <thread>

#include "platform/SoundOutput.h"
#include "playback/ChannelDecoder.h"

namespace yb {

// A channel's handle: never 0 for a live channel; 0 stands for none.
using ChannelHandle = uint32_t;

// Channel flag: at its end the channel goes on from its beginning (a
// stream from its first frame, a module at its restart position).
// 4 keeps the old audio library's loop flag, the value its players pass.
inline constexpr uint32_t kChannelLoop = 4;

// YB-DEPART(audio-calls): the calls take only what they need
// Keeps the old audio library's seven operations: the players call them in its order.
class AudioLayer {
public:
    virtual ~AudioLayer() = default;

    // Opens the sound output at 44,100 Hz, signed 16-bit stereo. Does
    // nothing when it is open already. True when this call opened it.
    virtual bool Init() = 0;

    // A stopped channel that decodes the MPEG audio in `image`, reading it
    // in place: the image must stay valid and unchanged while the channel
    // lives. 0 when the output is closed or the image holds no MPEG audio.
    virtual ChannelHandle CreateStream(AudioImage image) = 0;

    // A stopped channel that renders the tracker module in `image`. 0 when
    // the output is closed or the image is not a module.
    virtual ChannelHandle LoadModule(AudioImage image) = 0;

    // Sets the channel's flags; kChannelLoop makes it loop, without it the
    // channel falls silent at its end. False, doing nothing, for a handle
    // that names no live channel (0 included); so for Start and Stop.
    virtual bool SetFlags(ChannelHandle channel, uint32_t flags) = 0;

    // Plays the channel from its beginning.
    virtual bool Start(ChannelHandle channel) = 0;

    // Silences the channel at once.
    virtual bool Stop(ChannelHandle channel) = 0;

    // Stops all sound, frees every channel and closes the output. Does
    // nothing when the output is closed.
    virtual void Release() = 0;

    // Holds every channel where it is, silent at once (true), or lets them
    // play on from there (false). Release lets go of a hold. A layer that
    // cannot hold does nothing.
    virtual void Hold(bool) {}
};

class LayerChannel;

// The layer on the machine's sound output.
class DeviceAudioLayer final : public AudioLayer, private SoundSource {
public:
    static constexpr std::size_t kMaxChannels = 16;  // live at once, until Release

    // Plays through `output`, which the SID player's wave output may feed
    // in turn.
    explicit DeviceAudioLayer(std::shared_ptr<SoundOutput> output);
    ~DeviceAudioLayer() override;

    bool Init() override;
    ChannelHandle CreateStream(AudioImage image) override;
    ChannelHandle LoadModule(AudioImage image) override;
    bool SetFlags(ChannelHandle channel, uint32_t flags) override;
    bool Start(ChannelHandle channel) override;
    bool Stop(ChannelHandle channel) override;
    void Release() override;
    void Hold(bool held) override;

    // Frames that a playing channel could not deliver in time since the
    // layer was made: silence that the listener would hear as a stutter.
    uint64_t UnderrunFrames() const { return underrunFrames_.load(std::memory_order_relaxed); }

    // Frames the output has pulled since the layer was made.
    uint64_t PulledFrames() const { return pulledFrames_.load(std::memory_order_relaxed); }

private:
    ChannelHandle AddChannel(std::unique_ptr<ChannelDecoder> decoder);
    LayerChannel* Find(ChannelHandle channel) const;
    void FillFrames(int16_t* frames, std::size_t frameCount) noexcept override;
    void Decode();  // the decoder thread's body
    void WakeDecoder();

    std::shared_ptr<SoundOutput> output_;  // shared with every other player
    bool attached_ = false;                // between Init and Release
    std::atomic<bool> held_{false};        // set while no pull runs
    std::thread decoder_;
    std::atomic<bool> quit_{false};
    std::atomic<uint32_t> wake_{0};  // bumped to wake the decoder thread

    // Channels are only added while the output is open and only freed by
    // Release, after the device and the decoder thread have stopped; the
    // count publishes each new slot to both threads.
    std::array<std::unique_ptr<LayerChannel>, kMaxChannels> channels_;
    std::atomic<std::size_t> channelCount_{0};
    ChannelHandle lastHandle_ = 0;

    std::atomic<uint64_t> underrunFrames_{0};
    std::atomic<uint64_t> pulledFrames_{0};
};

}  // namespace yb
