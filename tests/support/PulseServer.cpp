#include "tests/support/PulseServer.h"

#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

namespace yb::test {

using namespace std::chrono_literals;

namespace {

// PipeWire's null sink, the graph at 44,100 Hz (a desktop's runs at 48,000
// Hz mostly) so that what is recorded is what was played, sample for sample.
constexpr const char* kNullSink = R"(context.properties = {
    default.clock.rate = 44100
    default.clock.allowed-rates = [ 44100 ]
}
context.objects = [
    { factory = adapter
        args = {
            factory.name = support.null-audio-sink
            node.name = yb_sink
            node.description = "Null sink"
            media.class = Audio/Sink
            audio.position = [ FL FR ]
            audio.rate = 44100
            object.linger = true
            monitor.channel-volumes = true
        }
    }
]
)";

// pipewire-pulse's own configuration with the sockets it listens on in
// place of its default one.
std::string PipeWirePulseConfig(const std::vector<std::string>& sockets) {
    const auto bytes = ReadFile("/usr/share/pipewire/pipewire-pulse.conf");
    std::string conf(bytes.begin(), bytes.end());
    std::string listen;
    for (const auto& socket : sockets) {
        listen += "\"unix:" + socket + "\" ";
    }
    const std::string stock = "\"unix:native\"";
    const auto at = conf.find(stock);
    return at == std::string::npos ? std::string() : conf.replace(at, stock.size(), listen);
}

// Whether a server takes connections on the Unix socket at `path`.
bool Listening(const std::string& path) {
    sockaddr_un address{};
    if (path.size() >= sizeof address.sun_path) {
        return false;
    }
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const bool ok = fd >= 0 && connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (fd >= 0) {
        close(fd);
    }
    return ok;
}

}  // namespace

PulseServer::PulseServer(bool debugLog, Kind kind) : kind_(kind), debugLog_(debugLog) {
    socket_ = folder_ + "/native";
    toolSocket_ = folder_ + "/tools";
    std::filesystem::create_directories(folder_ + "/runtime");
    std::filesystem::create_directories(folder_ + "/state");
    chmod((folder_ + "/runtime").c_str(), 0700);
    WriteFile(folder_ + "/client.conf", "autospawn = no\n");
    const std::string server = "server \"unix:" + socket_ + "\"";
    WriteFile(folder_ + "/.asoundrc", "pcm.!default { type pulse " + server +
                                          " }\n"
                                          "ctl.!default { type pulse " +
                                          server + " }\n");
    if (kind_ == Kind::PipeWire) {
        std::filesystem::create_directories(folder_ + "/config/pipewire/pipewire.conf.d");
        WriteFile(folder_ + "/config/pipewire/pipewire.conf.d/yb-sink.conf", kNullSink);
        bus_ = std::make_unique<SessionBus>();
    }
    ok_ = (!bus_ || bus_->Ok()) && Start();
}

// The server goes before its folder does.
PulseServer::~PulseServer() {
    server_.reset();
    while (!pipeWire_.empty()) {
        pipeWire_.pop_back();
    }
}

std::vector<pid_t> PulseServer::Pids() const {
    std::vector<pid_t> pids;
    if (server_) {
        pids.push_back(server_->Pid());
    }
    for (const auto& child : pipeWire_) {
        pids.push_back(child->Pid());
    }
    return pids;
}

std::map<std::string, std::string> PulseServer::ClientEnv() const {
    return {{"PULSE_SERVER", "unix:" + socket_},
            {"PULSE_CLIENTCONFIG", folder_ + "/client.conf"},
            {"PULSE_RUNTIME_PATH", folder_ + "/runtime"},
            {"XDG_RUNTIME_DIR", folder_ + "/runtime"},
            {"HOME", folder_}};
}

std::string PulseServer::Log() const { return server_ ? server_->Log() : std::string(); }

void PulseServer::Kill() {
    if (server_) {
        kill(server_->Pid(), SIGKILL);
        server_->WaitExit(10s);
        server_.reset();
    }
    for (const auto& child : pipeWire_) {
        kill(child->Pid(), SIGKILL);
        child->WaitExit(10s);
    }
    pipeWire_.clear();
    unlink(socket_.c_str());
    unlink(toolSocket_.c_str());
}

std::map<std::string, std::string> PulseServer::ToolEnv() const {
    auto env = ClientEnv();
    env["PULSE_SERVER"] = "unix:" + toolSocket_;
    return env;
}

bool PulseServer::OpenToClients() {
    if (kind_ == Kind::PipeWire) {
        // pipewire-pulse takes no new socket while it runs: a second one
        // serves the clients, on the same graph.
        server_ = PipeWirePulse({socket_}, "clients");
        return WaitReady(true);
    }
    return Run({"pactl", "load-module", "module-native-protocol-unix", "socket=" + socket_, "auth-anonymous=1"},
               ToolEnv())
               .exitCode == 0;
}

void PulseServer::Signal(int signal) const {
    if (server_) {
        kill(server_->Pid(), signal);
    }
}

bool PulseServer::Start(bool openToClients) {
    if (kind_ == Kind::PipeWire) {
        return StartPipeWire(openToClients);
    }
    const std::string listen = "load-module module-native-protocol-unix auth-anonymous=1 socket=";
    WriteFile(folder_ + "/server.pa",
              "load-module module-null-sink sink_name=yb_sink rate=44100 channels=2\n"
              "set-default-sink yb_sink\n" +
                  listen + toolSocket_ + "\n" + (openToClients ? listen + socket_ + "\n" : ""));
    std::map<std::string, std::string> env = ClientEnv();
    env.erase("PULSE_SERVER");
    env["PULSE_STATE_PATH"] = folder_ + "/state";
    server_ = std::make_unique<Child>(
        std::vector<std::string>{"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                                 "--disallow-exit", "--log-target=stderr",
                                 debugLog_ ? "--log-level=debug" : "--log-level=warning", "-F", folder_ + "/server.pa"},
        env, folder_ + "/server.log");
    return WaitReady(openToClients);
}

std::map<std::string, std::string> PulseServer::PipeWireEnv() const {
    auto env = ClientEnv();
    env.erase("PULSE_SERVER");
    const auto bus = bus_->ClientEnv();
    env.insert(bus.begin(), bus.end());
    env["PIPEWIRE_RUNTIME_DIR"] = folder_ + "/runtime";
    env["XDG_CONFIG_HOME"] = folder_ + "/config";
    env["XDG_STATE_HOME"] = folder_ + "/state";
    return env;
}

std::unique_ptr<Child> PulseServer::PipeWirePulse(const std::vector<std::string>& sockets,
                                                  const std::string& name) const {
    const std::string conf = folder_ + "/pulse-" + name + ".conf";
    WriteFile(conf, PipeWirePulseConfig(sockets));
    return std::make_unique<Child>(std::vector<std::string>{"pipewire-pulse", "-c", conf}, PipeWireEnv(),
                                   folder_ + "/pipewire-pulse-" + name + ".log", std::vector<std::string>{"DISPLAY"});
}

// The daemon, its session manager (which links streams to the sink), the
// tools' pulse server, then the clients'.
bool PulseServer::StartPipeWire(bool openToClients) {
    const auto env = PipeWireEnv();
    const std::vector<std::string> unset{"DISPLAY"};
    pipeWire_.push_back(
        std::make_unique<Child>(std::vector<std::string>{"pipewire"}, env, folder_ + "/pipewire.log", unset));
    // The others connect once and give up if the daemon is not there yet,
    // and a daemon killed before leaves its socket's file behind.
    const std::string daemon = folder_ + "/runtime/pipewire-0";
    const auto giveUp = std::chrono::steady_clock::now() + 60s;
    while (!Listening(daemon) && pipeWire_.front()->Running() && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(20ms);
    }
    pipeWire_.push_back(
        std::make_unique<Child>(std::vector<std::string>{"wireplumber"}, env, folder_ + "/wireplumber.log", unset));
    pipeWire_.push_back(PipeWirePulse({toolSocket_}, "tools"));
    if (openToClients) {
        server_ = PipeWirePulse({socket_}, "clients");
    }
    return WaitReady(openToClients);
}

// PipeWire's session manager, which links each stream to the sink, is at
// work once it has made the sink the default: a stream that came before it
// might stay unlinked. PulseAudio links streams itself.
bool PulseServer::Managed() const {
    if (kind_ == Kind::PulseAudio) {
        return true;
    }
    Child probe({"pw-metadata", "-n", "default", "0", "default.audio.sink"}, PipeWireEnv(), folder_ + "/probe.log");
    return probe.WaitExit(10s) == 0 && probe.Log().find("\"yb_sink\"") != std::string::npos;
}

// Polls until the test's tools, and the clients where they are let in, get
// an answer from the server, and its sink is there; several seconds on a
// busy machine.
bool PulseServer::WaitReady(bool clients) const {
    const auto answers = [&](const std::map<std::string, std::string>& env, const std::string& needed) {
        Child probe({"pactl", "list", "short", "sinks"}, env, folder_ + "/probe.log");
        return probe.WaitExit(10s) == 0 && probe.Log().find(needed) != std::string::npos;
    };
    const auto giveUp = std::chrono::steady_clock::now() + 60s;
    while (std::chrono::steady_clock::now() < giveUp && (!server_ || server_->Running())) {
        if (answers(ToolEnv(), "yb_sink") && (!clients || answers(ClientEnv(), "yb_sink")) && Managed()) {
            return true;
        }
        std::this_thread::sleep_for(50ms);
    }
    // What the server's processes said tells why.
    for (const auto& child : pipeWire_) {
        std::fprintf(stderr, "sound server process %d: %s\n", child->Pid(), child->Log().c_str());
    }
    if (server_) {
        std::fprintf(stderr, "sound server: %s\n", server_->Log().c_str());
    }
    return false;
}

MonitorRecorder::MonitorRecorder(const PulseServer& server) : path_(server.Folder() + "/monitor.raw") {
    // A short fragment, so that what was played reaches the file soon. From
    // PipeWire's pulse server, a recorder on 10 ms fragments lost sound now
    // and then on a busy machine (a break in the middle of a tune); 100 ms
    // ones did not.
    recorder_ = std::make_unique<Child>(
        std::vector<std::string>{
            "parec", "--raw", "--format=s16le", "--rate=44100", "--channels=2",
            server.Which() == PulseServer::Kind::PipeWire ? "--latency-msec=100" : "--latency-msec=10",
            "--device=yb_sink.monitor", path_},
        server.ToolEnv(), server.Folder() + "/parec.log");
}

MonitorRecorder::~MonitorRecorder() {
    recorder_.reset();
    std::remove(path_.c_str());
}

bool MonitorRecorder::WaitRecording() const {
    const auto giveUp = std::chrono::steady_clock::now() + 20s;
    while (Frames() == 0 && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(20ms);
    }
    return Frames() > 0;
}

std::vector<int16_t> MonitorRecorder::Samples() const {
    std::vector<int16_t> samples = ReadSamples(path_);
    samples.resize(samples.size() / 2 * 2);  // whole frames only
    return samples;
}

std::size_t MonitorRecorder::Frames() const {
    std::error_code ignored;
    const auto bytes = std::filesystem::file_size(path_, ignored);
    return ignored ? 0 : static_cast<std::size_t>(bytes / 4);
}

}  // namespace yb::test
