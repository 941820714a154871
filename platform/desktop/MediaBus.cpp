#include "MediaBus.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <exception>
#include <filesystem>
#include <system_error>

#include "platform/UiThread.h"

namespace yb {
namespace {

constexpr const char* kBusNamePrefix = "org.mpris.MediaPlayer2.";
constexpr uint32_t kNameExists = 3;  // RequestName's answer: another owns it

// The icon beside the installed executable (<prefix>/bin/yulebox finds
// <prefix>/share/...), so that an unpacked or relocated install shows its
// own; else where the build means to install it; else none, rather than a
// file that is not there.
std::string FindArt(const std::string& artFile) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path exe = fs::read_symlink("/proc/self/exe", error);
    const fs::path beside = error ? fs::path() : exe.parent_path().parent_path() / "share" / artFile;
    for (const fs::path& art : {beside, fs::path(YB_INSTALL_DATADIR) / artFile}) {
        std::error_code missing;
        if (!art.empty() && fs::is_regular_file(art, missing)) {
            return "file://" + fs::weakly_canonical(art, missing).string();
        }
    }
    return {};
}

uint64_t NowUs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return uint64_t(now.tv_sec) * 1000000 + uint64_t(now.tv_nsec) / 1000;
}

}  // namespace

MediaBus::MediaBus(MediaIdentity identity, MediaCommands commands)
    : identity_(std::move(identity)),
      commands_(std::move(commands)),
      artUrl_(FindArt(identity_.artFile)),
      wakeFd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

MediaBus::~MediaBus() {
    Stop();
    if (wakeFd_ >= 0) {
        close(wakeFd_);
    }
}

void MediaBus::Publish(PlaybackStatus status, const TrackInfo& track) {
    {
        std::lock_guard<std::mutex> hold(lock_);
        state_.status = status;
        state_.track = track;
        changed_ = true;
    }
    Wake();
}

void MediaBus::Stop() {
    stopping_ = true;
    Terminate();
    Wake();
    // Keeps hand-offs flowing: a command that waits for this thread finds
    // stopping_ and does nothing.
    WaitFor();
}

MediaBus::State MediaBus::Snapshot() const {
    std::lock_guard<std::mutex> hold(lock_);
    return state_;
}

int MediaBus::Run(std::function<void()> MediaCommands::*command, sd_bus_message* call) {
    const std::function<void()>& run = commands_.*command;
    try {
        ui::RunOnUiThread([&] {
            if (!stopping_ && run) {
                run();
            }
        });
    } catch (const std::exception& e) {
        return sd_bus_reply_method_errorf(call, SD_BUS_ERROR_FAILED, "%s", e.what());
    }
    return sd_bus_reply_method_return(call, "");
}

int MediaBus::SetVolume(double volume, sd_bus_error* error) {
    // MPRIS asks that a value below 0 be taken as 0; the disk never plays
    // louder than its tunes were made, which would clip them.
    volume = std::isnan(volume) ? 1.0 : std::clamp(volume, 0.0, 1.0);
    try {
        ui::RunOnUiThread([&] {
            if (!stopping_ && commands_.setVolume) {
                commands_.setVolume(volume);
            }
        });
    } catch (const std::exception& e) {
        return sd_bus_error_set(error, SD_BUS_ERROR_FAILED, e.what());
    }
    std::lock_guard<std::mutex> hold(lock_);
    state_.volume = volume;
    volumeChanged_ = true;
    return 0;
}

void MediaBus::Execute() {
    if (wakeFd_ < 0 || !Connect()) {
        return;
    }
    while (!Terminated()) {
        const int worked = sd_bus_process(bus_, nullptr);
        if (worked < 0) {
            break;  // the bus went away: the disk plays on without it
        }
        if (worked > 0) {
            continue;
        }
        EmitChanges();
        Wait();
    }
    sd_bus_slot_unref(rootSlot_);
    sd_bus_slot_unref(playerSlot_);
    // No flush: the window's teardown waits for this thread, never for the bus.
    sd_bus_close_unref(bus_);
    bus_ = nullptr;
}

// The user's session bus, the player's objects on it, and a request for its
// name, answered later. False, quietly, where there is no session bus.
bool MediaBus::Connect() {
    if (sd_bus_open_user(&bus_) < 0) {
        bus_ = nullptr;
        return false;
    }
    if (AddObjects(bus_, this, &rootSlot_, &playerSlot_) < 0) {
        sd_bus_close_unref(bus_);
        bus_ = nullptr;
        return false;
    }
    TakeName(kBusNamePrefix + identity_.desktopEntry, false);
    return true;
}

// Asks for `name` without queueing for it. When another player holds the
// first name, this one takes an instance name of its own, as MPRIS asks.
void MediaBus::TakeName(const std::string& name, bool last) {
    sd_bus_request_name_async(bus_, nullptr, name.c_str(), 0, last ? nullptr : NameTaken, this);
}

int MediaBus::NameTaken(sd_bus_message* reply, void* self, sd_bus_error*) {
    auto* bus = static_cast<MediaBus*>(self);
    uint32_t answer = 0;
    if (!sd_bus_message_is_method_error(reply, nullptr) && sd_bus_message_read(reply, "u", &answer) >= 0 &&
        answer == kNameExists) {
        bus->TakeName(kBusNamePrefix + bus->identity_.desktopEntry + ".instance" + std::to_string(getpid()), true);
    }
    return 0;
}

void MediaBus::EmitChanges() {
    bool changed = false;
    bool volumeChanged = false;
    {
        std::lock_guard<std::mutex> hold(lock_);
        changed = changed_;
        volumeChanged = volumeChanged_;
        changed_ = false;
        volumeChanged_ = false;
    }
    if (changed) {
        sd_bus_emit_properties_changed(bus_, "/org/mpris/MediaPlayer2", "org.mpris.MediaPlayer2.Player",
                                       "PlaybackStatus", "Metadata", nullptr);
    }
    if (volumeChanged) {
        sd_bus_emit_properties_changed(bus_, "/org/mpris/MediaPlayer2", "org.mpris.MediaPlayer2.Player", "Volume",
                                       nullptr);
    }
}

// Sleeps until the bus has something, its next time-out, or a wake.
void MediaBus::Wait() {
    pollfd fds[2] = {{sd_bus_get_fd(bus_), static_cast<short>(sd_bus_get_events(bus_)), 0}, {wakeFd_, POLLIN, 0}};
    uint64_t until = UINT64_MAX;
    int timeoutMs = -1;
    if (sd_bus_get_timeout(bus_, &until) >= 0 && until != UINT64_MAX) {
        const uint64_t now = NowUs();
        timeoutMs = until > now ? static_cast<int>((until - now + 999) / 1000) : 0;
    }
    if (poll(fds, 2, timeoutMs) > 0 && (fds[1].revents & POLLIN) != 0) {
        uint64_t count = 0;
        [[maybe_unused]] const ssize_t got = read(wakeFd_, &count, sizeof count);
    }
}

void MediaBus::Wake() {
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t put = write(wakeFd_, &one, sizeof one);
}

MediaControls::MediaControls(MediaIdentity identity, MediaCommands commands)
    : bus_(std::make_unique<MediaBus>(std::move(identity), std::move(commands))) {
    bus_->Start();
}

MediaControls::~MediaControls() { bus_->Stop(); }

void MediaControls::Publish(PlaybackStatus status, const TrackInfo& track) { bus_->Publish(status, track); }

}  // namespace yb
