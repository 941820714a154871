#include "tests/support/GoneWindow.h"

#include <X11/Xlib.h>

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

}  // namespace yb::test
