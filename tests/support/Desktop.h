// A desktop of the test's own: an Xvfb server with a white root window and
// the openbox window manager, plus the tools a person would use on it
// (xdotool to move and click, a screenshot of the root window).
#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/Process.h"
#include "tests/support/ScreenGrab.h"

namespace yb::test {

class Desktop {
public:
    // Starts Xvfb (-wr) and, unless told not to, openbox; callers check Ok().
    // With `screen` above 0, the server has screens 0 to `screen` and the
    // desktop is its last one: Display() names that screen, openbox
    // manages it and the looks read it. The screens before it are smaller.
    explicit Desktop(bool windowManager = true, int screen = 0);
    ~Desktop();
    bool Ok() const { return ok_; }
    std::string Display() const {
        return ":" + std::to_string(display_) + (screenNumber_ > 0 ? "." + std::to_string(screenNumber_) : "");
    }
    std::map<std::string, std::string> Env() const;
    // The X server's process, for the benches to weigh its CPU.
    pid_t ServerPid() const { return xvfb_; }
    // The window manager's process; -1 without one.
    pid_t WindowManagerPid() const { return wm_; }

    // Starts openbox on a desktop made without it, as a login starts the
    // window manager beside the programs of the session; does not wait.
    void StartWindowManager();

    // Sends the windows this process makes to this desktop (DISPLAY and
    // SDL's x11 video driver).
    void TakeOurWindows() const;

    // Runs a tool on this desktop and returns its standard output.
    std::string Run(const std::vector<std::string>& argv) const;
    // The id of the first window whose name matches, waiting up to `limit`.
    std::string FindWindow(const std::string& name, std::chrono::milliseconds limit) const;
    // Client area position and size of a window (xdotool's view).
    struct Geometry {
        int x = 0, y = 0, width = 0, height = 0;
    };
    Geometry WindowGeometry(const std::string& id) const;
    Screenshot Shot() const;
    // Only the given part of the screen, to look more often.
    Screenshot Shot(int left, int top, int width, int height) const;

    void MoveMouse(int x, int y) const;
    // Moves the pointer to (x, y) and names the top-level window under it.
    std::string WindowAt(int x, int y) const;
    // The id of the root window, as WindowAt names it.
    std::string RootWindowId() const;
    void Press(int button) const;
    void Release(int button) const;
    void Click(int x, int y, int button = 1) const;
    // Press at `from`, move in steps to `to`, release.
    void Drag(int fromX, int fromY, int toX, int toY, int button = 1) const;

    // Gives the window the focus, as a person does by clicking it or
    // switching to it, then presses and releases `keys` (xdotool's names:
    // "3", "space", "Left", "ctrl+q").
    void Key(const std::string& window, const std::string& keys) const;

    // Sends `signal` to the X server, as the end of a session does; the
    // desktop is of no more use after it.
    void SignalServer(int signal) const;

private:
    ScreenGrab& Screen() const;
    bool Start(bool windowManager);
    bool WindowManagerRunning(std::chrono::steady_clock::time_point end) const;
    int DesktopCount() const;
    void StopAll();

    int display_ = -1;
    int screenNumber_ = 0;  // of the display's screens, the one the desktop is on
    bool ok_ = false;
    pid_t xvfb_ = -1;
    pid_t wm_ = -1;
    int displayPipe_ = -1;
    mutable std::unique_ptr<ScreenGrab> screen_;  // connected at the first look
};

// One desktop for the whole test program, started at first use.
Desktop& SharedDesktop();
// One desktop on the second screen of a two-screen display, likewise.
Desktop& SecondScreenDesktop();

}  // namespace yb::test
