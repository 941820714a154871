#include "tests/support/PulseServer.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace yb::test {

using namespace std::chrono_literals;

PulseServer::PulseServer(bool debugLog) : debugLog_(debugLog) {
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
    ok_ = Start();
}

// The server goes before its folder does.
PulseServer::~PulseServer() { server_.reset(); }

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
    unlink(socket_.c_str());
    unlink(toolSocket_.c_str());
}

std::map<std::string, std::string> PulseServer::ToolEnv() const {
    auto env = ClientEnv();
    env["PULSE_SERVER"] = "unix:" + toolSocket_;
    return env;
}

bool PulseServer::OpenToClients() const {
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
    return WaitReady();
}

// Polls until a client gets an answer from the server; several seconds on a
// busy machine.
bool PulseServer::WaitReady() const {
    const auto giveUp = std::chrono::steady_clock::now() + 20s;
    while (std::chrono::steady_clock::now() < giveUp && server_->Running()) {
        Child probe({"pactl", "info"}, ToolEnv(), folder_ + "/probe.log");
        if (probe.WaitExit(10s) == 0) {
            return true;
        }
        std::this_thread::sleep_for(50ms);
    }
    return false;
}

MonitorRecorder::MonitorRecorder(const PulseServer& server) : path_(server.Folder() + "/monitor.raw") {
    // A short fragment, so that what was played reaches the file soon.
    recorder_ = std::make_unique<Child>(
        std::vector<std::string>{"parec", "--raw", "--format=s16le", "--rate=44100", "--channels=2",
                                 "--latency-msec=10", "--device=yb_sink.monitor", path_},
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
