/*
 * Turns an X server's root window into packed RGB bytes. The constructor opens one connection that
 * lasts as long as the object; Grab takes the lock, clips the rectangle to the screen, fetches
 * that part in one request and converts pixel by pixel through the image's channel masks. A
 * missing connection, a failed request and a rectangle off the screen all come back alike, as a
 * shot of width and height 0.
 */
#include "tests/support/ScreenGrab.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <bit>

namespace yb::test {
namespace {

// A request that fails (the server went away, say) must not end the test
// program, which is Xlib's default; the call's own result tells.
int IgnoreError(::Display*, XErrorEvent*) { return 0; }

// The 8 bits of a channel from a pixel value and the channel's mask.
unsigned char Channel(unsigned long pixel, unsigned long mask) {
    // countr_zero of 0 is the full width of the type, and a shift by that much is undefined.
    if (mask == 0) {
        return 0;
    }
    const int shift = std::countr_zero(mask);
    const unsigned long value = (pixel & mask) >> shift;
    const int bits = std::popcount(mask);
    // Scales to 8 bits either way: under mask 0xF800 (shift 11, 5 bits) a full 31 becomes 31 << 3
    // = 248, and a full 10-bit 1023 becomes 1023 >> 2 = 255.
    return static_cast<unsigned char>(bits >= 8 ? value >> (bits - 8) : value << (8 - bits));
}

}  // namespace

Rgb Screenshot::At(int x, int y) const {
    // x and y must lie inside the shot. In one 10 pixels wide, (2, 1) starts at byte (1 * 10 + 2)
    // * 3 = 36.
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
    return Rgb{rgb[i], rgb[i + 1], rgb[i + 2]};
}

struct ScreenGrab::Connection {
    ::Display* display = nullptr;
    ~Connection() {
        if (display != nullptr) {
            XCloseDisplay(display);
        }
    }
};

ScreenGrab::ScreenGrab(const std::string& display) : x_(std::make_unique<Connection>()) {
    // Xlib keeps one error handler for the whole process, so this covers the test's other
    // connections too.
    XSetErrorHandler(IgnoreError);
    x_->display = XOpenDisplay(display.c_str());
}

ScreenGrab::~ScreenGrab() = default;

Screenshot ScreenGrab::Grab() { return Grab(0, 0, 1 << 15, 1 << 15); }

Screenshot ScreenGrab::Grab(int left, int top, int width, int height) {
    std::lock_guard<std::mutex> hold(lock_);
    ::Display* d = x_->display;
    if (d == nullptr) {
        return {};
    }
    const int screenWidth = DisplayWidth(d, DefaultScreen(d));
    const int screenHeight = DisplayHeight(d, DefaultScreen(d));
    // With left -10 and width 50 this gives x0 = 0 and x1 = 40, so pixel (0, 0) of the shot is the
    // screen's edge, not the rectangle's corner.
    const int x0 = std::max(left, 0);
    const int y0 = std::max(top, 0);
    const int x1 = std::min(left + width, screenWidth);
    const int y1 = std::min(top + height, screenHeight);
    if (x1 <= x0 || y1 <= y0) {
        return {};
    }
    // The server answers a rectangle that reaches past the root window with BadMatch, hence the
    // clipping first.
    XImage* image = XGetImage(d, DefaultRootWindow(d), x0, y0, static_cast<unsigned>(x1 - x0),
                              static_cast<unsigned>(y1 - y0), AllPlanes, ZPixmap);
    if (image == nullptr) {
        return {};
    }
    Screenshot shot;
    shot.width = x1 - x0;
    shot.height = y1 - y0;
    shot.rgb.resize(static_cast<size_t>(shot.width) * static_cast<size_t>(shot.height) * 3);
    unsigned char* out = shot.rgb.data();
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            *out++ = Channel(pixel, image->red_mask);
            *out++ = Channel(pixel, image->green_mask);
            *out++ = Channel(pixel, image->blue_mask);
        }
    }
    XDestroyImage(image);
    return shot;
}

}  // namespace yb::test
