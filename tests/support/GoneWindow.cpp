#include "tests/support/GoneWindow.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include <unistd.h>

#include <chrono>
#include <latch>
#include <thread>
#include <vector>

namespace yb::test {

bool SendAboutGoneWindow(const std::string& display, GoneWindowRequest request) {
    Display* x = XOpenDisplay(display.c_str());
    if (x == nullptr) {
        return false;
    }
    const Window root = DefaultRootWindow(x);
    const Window gone = XCreateSimpleWindow(x, root, 0, 0, 10, 10, 0, 0, 0);
    XDestroyWindow(x, gone);
    if (request == GoneWindowRequest::Wake) {
        XEvent wake{};
        wake.xclient.type = ClientMessage;
        wake.xclient.window = gone;
        wake.xclient.message_type = XInternAtom(x, "_YB_WAKE", False);
        wake.xclient.format = 8;
        XSendEvent(x, gone, False, NoEventMask, &wake);
    } else {
        XMapWindow(x, gone);
    }
    XSync(x, False);
    XCloseDisplay(x);
    return true;
}

void WriteAfterServerGoes(const std::string& display, void (*serverGoes)()) {
    Display* x = XOpenDisplay(display.c_str());
    if (x == nullptr) {
        return;
    }
    serverGoes();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // A NoOp request written straight to the socket, as a connection with
    // nothing to read writes it (SDL's wakes from other threads): it meets
    // the closed connection before Xlib has read the end of it.
    const unsigned char noOp[4] = {X_NoOperation, 0, 1, 0};
    for (int i = 0; i < 10; ++i) {
        const ssize_t written = write(ConnectionNumber(x), noOp, sizeof noOp);
        static_cast<void>(written);
    }
    // Xlib's own next round trip finds the connection gone.
    XSync(x, False);
}

void LoseServerOnThreads(const std::string& display, int threads, void (*serverGoes)()) {
    std::vector<Display*> connections;
    for (int i = 0; i < threads; ++i) {
        if (Display* x = XOpenDisplay(display.c_str())) {
            connections.push_back(x);
        }
    }
    serverGoes();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::latch ready(static_cast<std::ptrdiff_t>(connections.size()));
    std::vector<std::thread> workers;
    for (Display* x : connections) {
        workers.emplace_back([x, &ready] {
            ready.arrive_and_wait();
            XSync(x, False);
        });
    }
    for (std::thread& worker : workers) {
        worker.join();
    }
}

}  // namespace yb::test
