/*
 * Fakes a left click with the XTest extension over a connection opened for that one tap.
 */
#include "tests/support/Touchpad.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace yb::test {

bool Tap(const std::string& display, int x, int y) {
    Display* d = XOpenDisplay(display.c_str());
    if (d == nullptr) {
        return false;
    }
    XTestFakeMotionEvent(d, -1, x, y, CurrentTime);
    XTestFakeButtonEvent(d, 1, True, CurrentTime);
    XTestFakeButtonEvent(d, 1, False, CurrentTime);
    // Sends the buffered events together and waits until the server has processed them.
    XSync(d, False);
    XCloseDisplay(d);
    return true;
}

}  // namespace yb::test
