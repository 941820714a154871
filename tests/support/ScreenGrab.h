// Reads the pixels of an X server's root window as a client of its own
// connection: one round trip a look, where a screenshot tool would cost a
// process start and an image encoding, which a busy machine can stretch to
// seconds.
#pragma once

#include <compare>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace yb::test {

struct Rgb {
    unsigned char r = 0, g = 0, b = 0;
    friend auto operator<=>(const Rgb&, const Rgb&) = default;
};

struct Screenshot {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;  // row-major, 3 bytes a pixel
    Rgb At(int x, int y) const;
};

class ScreenGrab {
public:
    // Connects to `display` (":N"); Grab then gives empty shots if it could not.
    explicit ScreenGrab(const std::string& display);
    ~ScreenGrab();
    ScreenGrab(const ScreenGrab&) = delete;
    ScreenGrab& operator=(const ScreenGrab&) = delete;

    // The part of the screen inside the given rectangle, clipped to the
    // screen; empty when nothing of it lies on the screen. Any thread.
    Screenshot Grab(int left, int top, int width, int height);
    // The whole screen.
    Screenshot Grab();

private:
    struct Connection;
    std::mutex lock_;
    std::unique_ptr<Connection> x_;
};

}  // namespace yb::test
