#include "Desktop.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace yb::test {
namespace {

using namespace std::chrono_literals;

std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (auto& s : strings) {
        out.push_back(s.data());
    }
    out.push_back(nullptr);
    return out;
}

std::vector<std::string> MergedEnv(const std::map<std::string, std::string>& extra,
                                   const std::vector<std::string>& unset) {
    std::map<std::string, std::string> all;
    for (char** e = environ; *e != nullptr; ++e) {
        std::string kv(*e);
        const auto eq = kv.find('=');
        if (eq != std::string::npos) {
            all[kv.substr(0, eq)] = kv.substr(eq + 1);
        }
    }
    for (const auto& k : unset) {
        all.erase(k);
    }
    for (const auto& [k, v] : extra) {
        all[k] = v;
    }
    std::vector<std::string> out;
    for (const auto& [k, v] : all) {
        out.push_back(k + "=" + v);
    }
    return out;
}

// Every program the harness starts dies with the test process, so that no
// X server, window manager or disk outlives a test that crashed.
pid_t Spawn(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
            posix_spawn_file_actions_t* actions, const std::vector<std::string>& unset = {}) {
    std::vector<std::string> args{YB_DIE_WITH_PARENT, std::to_string(getpid())};
    args.insert(args.end(), argv.begin(), argv.end());
    std::vector<std::string> envs = MergedEnv(env, unset);
    auto argp = Pointers(args);
    auto envp = Pointers(envs);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argp[0], actions, nullptr, argp.data(), envp.data()) != 0) {
        return -1;
    }
    return pid;
}

void Stop(pid_t pid) {
    if (pid > 0) {
        kill(pid, SIGTERM);
        int status = 0;
        for (int i = 0; i < 100; ++i) {
            if (waitpid(pid, &status, WNOHANG) == pid) {
                return;
            }
            std::this_thread::sleep_for(20ms);
        }
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
}

}  // namespace

Rgb Screenshot::At(int x, int y) const {
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
    return Rgb{rgb[i], rgb[i + 1], rgb[i + 2]};
}

Child::Child(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
             const std::string& log, const std::vector<std::string>& unset)
    : log_(log) {
    if (log_.empty()) {
        pid_ = Spawn(argv, env, nullptr, unset);
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_ = Spawn(argv, env, &actions, unset);
    posix_spawn_file_actions_destroy(&actions);
}

std::string Child::Log() const {
    std::ifstream in(log_);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

Child::~Child() { Stop(Running() ? pid_ : -1); }

bool Child::Running() {
    if (pid_ <= 0 || status_ != -1) {
        return false;
    }
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return false;
    }
    return true;
}

int Child::WaitExit(std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (Running() && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(10ms);
    }
    Running();
    return status_;
}

Desktop::Desktop(bool windowManager) {
    // A loaded machine now and then fails to bring a server or a window
    // manager up in time; a fresh start then usually works.
    for (int attempt = 0; attempt < 3 && !ok_; ++attempt) {
        if (attempt > 0) {
            StopAll();
        }
        ok_ = Start(windowManager);
    }
}

bool Desktop::Start(bool windowManager) {
    // Xvfb picks a free display and writes its number to the pipe.
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    xvfb_ = Spawn({"Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-wr", "-nolisten", "tcp"}, {},
                  &actions);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    // Read up to the newline; the pipe stays open for the server's life, so
    // that a late write of its never meets a closed pipe.
    displayPipe_ = fds[0];
    std::string number;
    char c = 0;
    while (xvfb_ > 0 && read(displayPipe_, &c, 1) == 1 && c != '\n') {
        number += c;
    }
    if (number.empty()) {
        return false;
    }
    display_ = std::atoi(number.c_str());
    if (!windowManager) {
        return true;
    }
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    wm_ = Spawn({"openbox", "--sm-disable"}, Env(), &actions);
    posix_spawn_file_actions_destroy(&actions);
    // openbox has claimed the root window once it names its check window.
    const auto end = std::chrono::steady_clock::now() + 20s;
    while (std::chrono::steady_clock::now() < end) {
        if (Run({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}).find("window id") != std::string::npos) {
            return WindowManagerRunning(end);
        }
        std::this_thread::sleep_for(50ms);
    }
    return false;
}

// openbox names its check window early in its start-up, before its event
// loop runs. A map request that reaches it in between is left waiting for
// the next event openbox gets; without one the window never shows, and the
// program hangs in its show, waiting for the map. Only the running loop
// answers a request for one desktop more (and then for the old count), so
// the answer proves it running. The request goes again on every try: each
// is an event, so a request stranded like that map is taken up by the next.
bool Desktop::WindowManagerRunning(std::chrono::steady_clock::time_point end) const {
    int count = DesktopCount();
    while (count <= 0) {
        if (std::chrono::steady_clock::now() >= end) {
            return false;
        }
        std::this_thread::sleep_for(50ms);
        count = DesktopCount();
    }
    for (const int wanted : {count + 1, count}) {
        while (DesktopCount() != wanted) {
            if (std::chrono::steady_clock::now() >= end) {
                return false;
            }
            Run({"xdotool", "set_num_desktops", std::to_string(wanted)});
            std::this_thread::sleep_for(50ms);
        }
    }
    return true;
}

int Desktop::DesktopCount() const {
    std::istringstream out(Run({"xdotool", "get_num_desktops"}));
    int count = 0;
    out >> count;
    return count;
}

void Desktop::StopAll() {
    Stop(wm_);
    Stop(xvfb_);
    wm_ = -1;
    xvfb_ = -1;
    if (displayPipe_ >= 0) {
        close(displayPipe_);
        displayPipe_ = -1;
    }
}

Desktop::~Desktop() { StopAll(); }

std::map<std::string, std::string> Desktop::Env() const { return {{"DISPLAY", Display()}}; }

std::string Desktop::Run(const std::vector<std::string>& argv) const {
    int fds[2];
    if (pipe(fds) != 0) {
        return {};
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const pid_t pid = Spawn(argv, Env(), &actions);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    std::string out;
    char chunk[65536];
    ssize_t n = 0;
    while ((n = read(fds[0], chunk, sizeof chunk)) > 0) {
        out.append(chunk, static_cast<size_t>(n));
    }
    close(fds[0]);
    int status = 0;
    if (pid > 0) {
        waitpid(pid, &status, 0);
    }
    return out;
}

std::string Desktop::FindWindow(const std::string& name, std::chrono::milliseconds limit) const {
    const auto end = std::chrono::steady_clock::now() + limit;
    do {
        std::istringstream ids(Run({"xdotool", "search", "--onlyvisible", "--name", name}));
        std::string id;
        if (ids >> id) {
            return id;
        }
        std::this_thread::sleep_for(50ms);
    } while (std::chrono::steady_clock::now() < end);
    return {};
}

Desktop::Geometry Desktop::WindowGeometry(const std::string& id) const {
    Geometry g;
    std::istringstream info(Run({"xwininfo", "-id", id}));
    std::string line;
    while (std::getline(info, line)) {
        auto value = [&](const char* key, int& into) {
            const auto at = line.find(key);
            if (at != std::string::npos) {
                into = std::atoi(line.c_str() + at + std::string(key).size());
            }
        };
        value("Absolute upper-left X:", g.x);
        value("Absolute upper-left Y:", g.y);
        value("Width:", g.width);
        value("Height:", g.height);
    }
    return g;
}

Screenshot Desktop::Shot() const { return FromPpm(Run({"import", "-window", "root", "-depth", "8", "ppm:-"})); }

Screenshot Desktop::Shot(int left, int top, int width, int height) const {
    std::ostringstream crop;
    crop << width << "x" << height << "+" << left << "+" << top;
    return FromPpm(Run({"import", "-window", "root", "-crop", crop.str(), "+repage", "-depth", "8", "ppm:-"}));
}

// ImageMagick's import reads the root window; P6 is easy to parse.
Screenshot Desktop::FromPpm(const std::string& ppm) {
    Screenshot shot;
    std::istringstream in(ppm);
    std::string magic;
    int maxval = 0;
    in >> magic >> shot.width >> shot.height >> maxval;
    in.get();
    if (magic != "P6" || maxval != 255) {
        return {};
    }
    shot.rgb.resize(static_cast<size_t>(shot.width) * static_cast<size_t>(shot.height) * 3);
    in.read(reinterpret_cast<char*>(shot.rgb.data()), static_cast<std::streamsize>(shot.rgb.size()));
    return shot;
}

Desktop& SharedDesktop() {
    static Desktop desktop;
    return desktop;
}

void Desktop::MoveMouse(int x, int y) const { Run({"xdotool", "mousemove", std::to_string(x), std::to_string(y)}); }
void Desktop::Press(int button) const { Run({"xdotool", "mousedown", std::to_string(button)}); }
void Desktop::Release(int button) const { Run({"xdotool", "mouseup", std::to_string(button)}); }

void Desktop::Click(int x, int y, int button) const {
    MoveMouse(x, y);
    Press(button);
    Release(button);
}

void Desktop::Drag(int fromX, int fromY, int toX, int toY, int button) const {
    MoveMouse(fromX, fromY);
    Press(button);
    std::this_thread::sleep_for(100ms);
    constexpr int kSteps = 10;
    for (int i = 1; i <= kSteps; ++i) {
        MoveMouse(fromX + (toX - fromX) * i / kSteps, fromY + (toY - fromY) * i / kSteps);
        std::this_thread::sleep_for(20ms);
    }
    std::this_thread::sleep_for(100ms);
    Release(button);
    std::this_thread::sleep_for(100ms);
}

}  // namespace yb::test
