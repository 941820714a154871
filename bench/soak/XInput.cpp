/*
 * Talks to the X server in two ways, each over a connection of its own: Clicker fakes pointer
 * input, and PingWatch asks a window for a sign of life from its own thread. Each round sends a
 * ping with a new stamp, waits for the answer bearing that stamp, and updates the counts.
 */
#include "bench/soak/XInput.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <poll.h>

namespace yb::soak {
namespace {

using Clock = std::chrono::steady_clock;

Display* Dpy(void* d) { return static_cast<Display*>(d); }

}  // namespace

Clicker::Clicker(const std::string& display) : display_(XOpenDisplay(display.c_str())) {}

Clicker::~Clicker() {
    if (display_ != nullptr) {
        XCloseDisplay(Dpy(display_));
    }
}

// Needs an open display. The position is in screen coordinates, and -1 means the screen the
// pointer is on.
void Clicker::Click(int x, int y) {
    Display* d = Dpy(display_);
    XTestFakeMotionEvent(d, -1, x, y, CurrentTime);
    XTestFakeButtonEvent(d, 1, True, CurrentTime);
    XTestFakeButtonEvent(d, 1, False, CurrentTime);
    // Xlib buffers requests; without the flush the click could sit unsent, as no events are read
    // here.
    XFlush(d);
}

PingWatch::PingWatch(const std::string& display, unsigned long window, std::chrono::milliseconds every)
    : display_(XOpenDisplay(display.c_str())), window_(window) {
    if (display_ != nullptr) {
        // SDL sends its answer to the root window.
        XSelectInput(Dpy(display_), DefaultRootWindow(Dpy(display_)), SubstructureNotifyMask);
        thread_ = std::thread([this, every] { Run(every); });
    }
}

// The thread uses the connection, so it has to be joined before the display is closed.
PingWatch::~PingWatch() {
    stop_ = true;
    if (thread_.joinable()) {
        thread_.join();
    }
    if (display_ != nullptr) {
        XCloseDisplay(Dpy(display_));
    }
}

void PingWatch::Run(std::chrono::milliseconds every) {
    long stamp = 1;
    while (!stop_) {
        const int ms = PingOnce(stamp++);
        ++pings_;
        if (ms < 0) {
            ++unanswered_;
        } else if (ms > slowestMs_) {
            slowestMs_ = ms;
        }
        std::this_thread::sleep_for(every);
    }
}

int PingWatch::PingOnce(long stamp) {
    Display* d = Dpy(display_);
    const Atom protocols = XInternAtom(d, "WM_PROTOCOLS", False);
    const Atom ping = XInternAtom(d, "_NET_WM_PING", False);
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = window_;
    ev.xclient.message_type = protocols;
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = static_cast<long>(ping);
    ev.xclient.data.l[1] = stamp;
    ev.xclient.data.l[2] = static_cast<long>(window_);
    const auto start = Clock::now();
    // With an empty mask the event goes to the client that created the window.
    XSendEvent(d, window_, False, NoEventMask, &ev);
    XFlush(d);
    const auto deadline = start + std::chrono::seconds(5);
    while (Clock::now() < deadline && !stop_) {
        // Drained before polling, because events Xlib has already queued would not wake poll.
        while (XPending(d) > 0) {
            XEvent in;
            XNextEvent(d, &in);
            if (in.type == ClientMessage && in.xclient.message_type == protocols &&
                in.xclient.data.l[0] == static_cast<long>(ping) && in.xclient.data.l[1] == stamp) {
                return static_cast<int>(
                    std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
            }
        }
        // The 20 ms limit brings the loop back to stop_ and the deadline even when nothing
        // arrives.
        pollfd p{ConnectionNumber(d), POLLIN, 0};
        poll(&p, 1, 20);
    }
    // A ping cut short by stop_ is no miss, so it counts as 0 ms.
    return stop_ ? 0 : -1;
}

}  // namespace yb::soak
