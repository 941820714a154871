#include "tests/support/Desktop.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <thread>

#include "tests/support/TestWindow.h"

namespace yb::test {

using namespace std::chrono_literals;

Desktop::Desktop(bool windowManager, int screen) : screenNumber_(screen) {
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
    std::vector<std::string> argv{"Xvfb", "-displayfd", "3"};
    for (int s = 0; s <= screenNumber_; ++s) {
        argv.insert(argv.end(), {"-screen", std::to_string(s), s == screenNumber_ ? "1280x1024x24" : "800x600x24"});
    }
    argv.insert(argv.end(), {"-wr", "-nolisten", "tcp"});
    xvfb_ = Spawn(argv, {}, &actions);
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
    StartWindowManager();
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

void Desktop::StartWindowManager() {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    wm_ = Spawn({"openbox", "--sm-disable"}, Env(), &actions);
    posix_spawn_file_actions_destroy(&actions);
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
            AskForDesktops(Display(), wanted);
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
    screen_.reset();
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

void Desktop::TakeOurWindows() const {
    setenv("DISPLAY", Display().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
}

std::string Desktop::Run(const std::vector<std::string>& argv) const {
    return test::Run(argv, Env(), Capture::Output).output;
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

ScreenGrab& Desktop::Screen() const {
    if (!screen_) {
        screen_ = std::make_unique<ScreenGrab>(Display());
    }
    return *screen_;
}

Screenshot Desktop::Shot() const { return Screen().Grab(); }

Screenshot Desktop::Shot(int left, int top, int width, int height) const {
    return Screen().Grab(left, top, width, height);
}

Desktop& SharedDesktop() {
    static Desktop desktop;
    return desktop;
}

Desktop& SecondScreenDesktop() {
    static Desktop desktop(true, 1);
    return desktop;
}

// On the desktop's own screen: xdotool moves the mouse on the screen it is
// on, the first one at the start.
void Desktop::MoveMouse(int x, int y) const {
    Run({"xdotool", "mousemove", "--screen", std::to_string(screenNumber_), std::to_string(x), std::to_string(y)});
}
std::string Desktop::WindowAt(int x, int y) const {
    MoveMouse(x, y);
    std::istringstream shell(Run({"xdotool", "getmouselocation", "--shell"}));
    std::string line;
    while (std::getline(shell, line)) {
        if (line.rfind("WINDOW=", 0) == 0) {
            return line.substr(7);
        }
    }
    return {};
}

std::string Desktop::RootWindowId() const {
    std::istringstream root(
        Run({"xdotool", "search", "--screen", std::to_string(screenNumber_), "--maxdepth", "0", "--name", ""}));
    std::string id;
    root >> id;
    return id;
}

void Desktop::Press(int button) const { Run({"xdotool", "mousedown", std::to_string(button)}); }
void Desktop::Release(int button) const { Run({"xdotool", "mouseup", std::to_string(button)}); }

void Desktop::Click(int x, int y, int button) const {
    MoveMouse(x, y);
    Press(button);
    Release(button);
}

void Desktop::Key(const std::string& window, const std::string& keys) const {
    Run({"xdotool", "windowactivate", "--sync", window});
    Run({"xdotool", "key", keys});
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

void Desktop::SignalServer(int signal) const {
    if (xvfb_ > 0) {
        kill(xvfb_, signal);
    }
}

}  // namespace yb::test
