// X clients of the test's own beside the program under test: a plain window
// that counts the clicks it receives, a look at who owns a selection, and a
// request to the window manager.
#pragma once

#include <chrono>
#include <memory>
#include <string>

namespace yb::test {

// A top-level window of one colour, managed by the window manager like any
// other program's. Everything here runs on the thread that made it.
class TestWindow {
public:
    // Maps it at (x, y) on `display` (":N") and waits until it shows.
    TestWindow(const std::string& display, int x, int y, int width, int height);
    ~TestWindow();
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    bool Ok() const { return ok_; }
    // Where its client area lies on the screen.
    int Left() const;
    int Top() const;
    // Button presses it has received so far.
    int Presses();

private:
    struct Connection;
    std::unique_ptr<Connection> x_;
    int presses_ = 0;
    bool ok_ = false;
};

// Whether some client owns the selection `name` on `display`; false also
// when the display cannot be reached.
bool SelectionOwned(const std::string& display, const std::string& name);

// Asks the window manager of `display` for `count` desktops, as xdotool's
// set_num_desktops does, but on the screen that `display` names: xdotool's
// request goes to the first screen's root window.
void AskForDesktops(const std::string& display, int count);

}  // namespace yb::test
