// A seam in front of the audio layer: records every call in order and, when
// given a real layer, passes each on to it. Without one, a load gives the
// next handle (1, 2, ...) for any image but an empty one, which gives 0.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "playback/AudioLayer.h"

namespace yb::test {

class RecordingLayer final : public AudioLayer {
public:
    explicit RecordingLayer(AudioLayer* inner = nullptr) : inner_(inner) {}

    std::vector<std::string> calls;      // "Init", "CreateStream", "SetFlags 1 4", ...
    std::vector<AudioImage> images;      // every image that reached a load, as it came
    std::deque<AudioImage> substitutes;  // handed on to the next loads in place of theirs

    bool Init() override {
        calls.push_back("Init");
        return inner_ == nullptr || inner_->Init();
    }
    ChannelHandle CreateStream(AudioImage image) override {
        calls.push_back("CreateStream");
        image = Substitute(image);
        return inner_ ? inner_->CreateStream(image) : Fake(image);
    }
    ChannelHandle LoadModule(AudioImage image) override {
        calls.push_back("LoadModule");
        image = Substitute(image);
        return inner_ ? inner_->LoadModule(image) : Fake(image);
    }
    bool SetFlags(ChannelHandle channel, uint32_t flags) override {
        calls.push_back("SetFlags " + std::to_string(channel) + " " + std::to_string(flags));
        return inner_ == nullptr || inner_->SetFlags(channel, flags);
    }
    bool Start(ChannelHandle channel) override {
        calls.push_back("Start " + std::to_string(channel));
        return inner_ == nullptr || inner_->Start(channel);
    }
    bool Stop(ChannelHandle channel) override {
        calls.push_back("Stop " + std::to_string(channel));
        return inner_ == nullptr || inner_->Stop(channel);
    }
    void Release() override {
        calls.push_back("Release");
        if (inner_ != nullptr) {
            inner_->Release();
        }
    }

private:
    AudioImage Substitute(AudioImage image) {
        images.push_back(image);
        if (substitutes.empty()) {
            return image;
        }
        const AudioImage instead = substitutes.front();
        substitutes.pop_front();
        return instead;
    }
    ChannelHandle Fake(AudioImage image) { return image.empty() ? 0 : ++lastHandle_; }

    AudioLayer* inner_;
    ChannelHandle lastHandle_ = 0;
};

}  // namespace yb::test
