// A sound server of the test's own that speaks PulseAudio's protocol: a null
// sink paced in real time like a sound card, reached through a socket in a
// temporary folder, and a recorder of what was played to it (the sink's
// monitor). Either PulseAudio itself, or PipeWire as desktops run it:
// pipewire, wireplumber and pipewire-pulse on a session bus of the server's
// own.
//
// Nothing of the user's own sound set-up is used: the server's runtime,
// configuration and state folders and HOME lie in the temporary folder, and
// clients are told not to spawn a server of their own.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/Desktop.h"
#include "tests/support/Files.h"
#include "tests/support/SessionBus.h"

namespace yb::test {

class PulseServer {
public:
    static constexpr int kRate = 44100;  // what is recorded; stereo, s16le

    enum class Kind { PulseAudio, PipeWire };

    // Starts it; callers check Ok(). With `debugLog` PulseAudio logs what it
    // does in detail (its underruns among it) to Log().
    explicit PulseServer(bool debugLog = false, Kind kind = Kind::PulseAudio);
    explicit PulseServer(Kind kind) : PulseServer(false, kind) {}
    ~PulseServer();
    PulseServer(const PulseServer&) = delete;
    PulseServer& operator=(const PulseServer&) = delete;

    bool Ok() const { return ok_; }

    // What a client needs to play through this server: PULSE_SERVER, no
    // autospawn, and HOME holding an .asoundrc that routes ALSA's default
    // device to the server.
    std::map<std::string, std::string> ClientEnv() const;
    // ClientEnv, on the socket of the test's own tools.
    std::map<std::string, std::string> ToolEnv() const;
    std::string Folder() const { return folder_; }
    std::string Log() const;
    Kind Which() const { return kind_; }
    // The server's processes: the one that answers clients first.
    std::vector<pid_t> Pids() const;

    // Kills the server (PipeWire: each of its processes) at once (SIGKILL),
    // as a crash would; Start brings a
    // fresh one up on the same socket. Started with `openToClients` false,
    // the server answers the test's own tools only (the recorder, pactl),
    // on a socket of their own, until OpenToClients: a recorder started in
    // between hears a client from the client's very first sound.
    void Kill();
    bool Start(bool openToClients = true);
    bool OpenToClients();

    // Sends the process that answers clients `signal`: SIGSTOP stalls it, as
    // a hung server would
    // (it keeps its socket and takes connections, but answers nothing
    // until SIGCONT).
    void Signal(int signal) const;

private:
    bool StartPipeWire(bool openToClients);
    // pipewire-pulse on the sockets named, with the environment of the
    // PipeWire processes.
    std::unique_ptr<Child> PipeWirePulse(const std::vector<std::string>& sockets, const std::string& name) const;
    std::map<std::string, std::string> PipeWireEnv() const;
    // With `clients`, the clients' socket answers too.
    bool WaitReady(bool clients) const;
    bool Managed() const;

    Kind kind_;
    TempDir dir_{"yb-pulse"};
    std::string folder_ = dir_.Path().string();
    std::string socket_;
    std::string toolSocket_;
    std::unique_ptr<SessionBus> bus_;  // PipeWire's
    // PipeWire's daemon, its session manager and the pulse server of the
    // test's own tools; server_ answers the clients.
    std::vector<std::unique_ptr<Child>> pipeWire_;
    std::unique_ptr<Child> server_;
    bool debugLog_ = false;
    bool ok_ = false;
};

// How a test's parameter prints: the server's name.
inline void PrintTo(PulseServer::Kind kind, std::ostream* out) {
    *out << (kind == PulseServer::Kind::PipeWire ? "PipeWire" : "PulseAudio");
}

// Records the server's sink monitor as raw 44,100 Hz s16le stereo into a
// file, from construction until destruction.
class MonitorRecorder {
public:
    explicit MonitorRecorder(const PulseServer& server);
    ~MonitorRecorder();
    MonitorRecorder(const MonitorRecorder&) = delete;
    MonitorRecorder& operator=(const MonitorRecorder&) = delete;

    // Waits until the recorder delivers; it takes a moment to start.
    bool WaitRecording() const;

    // Interleaved left/right samples recorded so far.
    std::vector<int16_t> Samples() const;
    std::size_t Frames() const;

private:
    std::string path_;
    std::unique_ptr<Child> recorder_;
};

}  // namespace yb::test
