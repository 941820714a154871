// The bus thread behind MediaControls (private to platform/): one sd-bus
// connection to the session bus, used by this thread alone.
#pragma once

#include <systemd/sd-bus.h>

#include <functional>
#include <mutex>
#include <string>

#include "platform/MediaControls.h"
#include "platform/Thread.h"

namespace yb {

class MediaBus final : public TThread {
public:
    MediaBus(MediaIdentity identity, MediaCommands commands);
    ~MediaBus() override;

    // User-interface thread.
    void Publish(PlaybackStatus status, const TrackInfo& track);
    // No command runs once this has begun; returns once the thread has ended.
    void Stop();

    // Bus thread, from the object's vtables.
    struct State {
        PlaybackStatus status = PlaybackStatus::Stopped;
        TrackInfo track;
        double volume = 1.0;  // as last set through the bus
    };
    State Snapshot() const;
    const MediaIdentity& Identity() const { return identity_; }
    const std::string& ArtUrl() const { return artUrl_; }
    // Runs the command on the user-interface thread and waits for it;
    // answers the call, with an error if the command threw.
    int Run(std::function<void()> MediaCommands::*command, sd_bus_message* call);
    // Sets the volume on the user-interface thread, clamped to 0..1, and
    // shows it from then on; <0 if the command threw.
    int SetVolume(double volume, sd_bus_error* error);

    // The MPRIS objects (Mpris.cpp): adds both interfaces; <0 on failure.
    static int AddObjects(sd_bus* bus, MediaBus* self, sd_bus_slot** root, sd_bus_slot** player);

protected:
    void Execute() override;

private:
    bool Connect();
    void TakeName(const std::string& name, bool last);
    static int NameTaken(sd_bus_message* reply, void* self, sd_bus_error* error);
    void EmitChanges();
    void Wait();
    void Wake();

    const MediaIdentity identity_;
    const MediaCommands commands_;
    std::string artUrl_;
    int wakeFd_ = -1;  // an eventfd: Publish and Stop wake the thread's poll
    sd_bus* bus_ = nullptr;
    sd_bus_slot* rootSlot_ = nullptr;
    sd_bus_slot* playerSlot_ = nullptr;

    mutable std::mutex lock_;  // the state and whether it changed
    State state_;
    bool changed_ = false;
    bool volumeChanged_ = false;
    bool stopping_ = false;  // user-interface thread only
};

}  // namespace yb
