/*
 * Plays the part of other X clients on the test's display. TestWindow keeps one connection for its
 * whole life, maps its window through it and later reads clicks from that connection's event
 * queue; the free functions open a connection for a single question or request and close it again.
 * A display that cannot be opened leaves Ok() false, or makes the free functions return early.
 */
#include "tests/support/TestWindow.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <thread>

namespace yb::test {

using namespace std::chrono_literals;

struct TestWindow::Connection {
    ::Display* display = nullptr;
    Window window = 0;
    ~Connection() {
        if (display != nullptr) {
            XCloseDisplay(display);
        }
    }
};

TestWindow::TestWindow(const std::string& display, int x, int y, int width, int height)
    : x_(std::make_unique<Connection>()) {
    ::Display* d = XOpenDisplay(display.c_str());
    if (d == nullptr) {
        return;
    }
    x_->display = d;
    const int screen = DefaultScreen(d);
    x_->window = XCreateSimpleWindow(d, RootWindow(d, screen), x, y, static_cast<unsigned>(width),
                                     static_cast<unsigned>(height), 0, BlackPixel(d, screen), 0x3060C0);
    XStoreName(d, x_->window, "yulebox test window");
    // Placed where it was asked, as a program that remembers its place is.
    XSizeHints hints{};
    hints.flags = USPosition | PPosition;
    hints.x = x;
    hints.y = y;
    XSetWMNormalHints(d, x_->window, &hints);
    // Chosen before the window is mapped, so that no press can arrive before the server knows to
    // report it.
    XSelectInput(d, x_->window, ButtonPressMask | StructureNotifyMask);
    XMapWindow(d, x_->window);
    XFlush(d);
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (!ok_ && std::chrono::steady_clock::now() < end) {
        XWindowAttributes a;
        // IsViewable needs every ancestor mapped as well, so a window already put in a frame that
        // is not yet shown does not count.
        ok_ = XGetWindowAttributes(d, x_->window, &a) != 0 && a.map_state == IsViewable;
        if (!ok_) {
            std::this_thread::sleep_for(20ms);
        }
    }
}

TestWindow::~TestWindow() = default;

int TestWindow::Left() const {
    int sx = 0;
    int sy = 0;
    Window child = 0;
    // Translates the window's own corner to root coordinates. Its x and y attributes would not do,
    // as they are relative to the parent, which may be the window manager's frame.
    XTranslateCoordinates(x_->display, x_->window, DefaultRootWindow(x_->display), 0, 0, &sx, &sy, &child);
    return sx;
}

int TestWindow::Top() const {
    int sx = 0;
    int sy = 0;
    Window child = 0;
    XTranslateCoordinates(x_->display, x_->window, DefaultRootWindow(x_->display), 0, 0, &sx, &sy, &child);
    return sy;
}

int TestWindow::Presses() {
    if (x_->display == nullptr) {
        return 0;
    }
    // XNextEvent blocks on an empty queue, so XPending is asked first. Events other than presses
    // are dropped, and the count carries over from call to call.
    while (XPending(x_->display) > 0) {
        XEvent e;
        XNextEvent(x_->display, &e);
        presses_ += e.type == ButtonPress ? 1 : 0;
    }
    return presses_;
}

bool SelectionOwned(const std::string& display, const std::string& name) {
    ::Display* d = XOpenDisplay(display.c_str());
    if (d == nullptr) {
        return false;
    }
    // With False the atom is created if the name is new; such a selection has no owner, so the
    // answer is false.
    const bool owned = XGetSelectionOwner(d, XInternAtom(d, name.c_str(), False)) != None;
    XCloseDisplay(d);
    return owned;
}

void AskForDesktops(const std::string& display, int count) {
    ::Display* d = XOpenDisplay(display.c_str());
    if (d == nullptr) {
        return;
    }
    XEvent ask{};
    ask.xclient.type = ClientMessage;
    ask.xclient.window = DefaultRootWindow(d);
    ask.xclient.message_type = XInternAtom(d, "_NET_NUMBER_OF_DESKTOPS", False);
    ask.xclient.format = 32;
    ask.xclient.data.l[0] = count;
    // These two masks bring the message to the client that manages the root window's children,
    // which is the window manager.
    XSendEvent(d, DefaultRootWindow(d), False, SubstructureNotifyMask | SubstructureRedirectMask, &ask);
    // Closing also sends what is still buffered, so the request needs no flush of its own.
    XCloseDisplay(d);
}

}  // namespace yb::test
