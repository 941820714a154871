/*
 * Plays a window manager on a connection of its own, answering from a background thread. The
 * constructor claims the root window's redirection and starts the thread only if no other client
 * holds it. The loop then withholds the first map request, performs later ones and grants
 * configure requests as asked. The destructor raises the stop flag and joins the thread before
 * closing the connection that the thread uses.
 */
#include "tests/support/LateWindowManager.h"

#include <X11/Xlib.h>
#include <poll.h>

namespace yb::test {
namespace {

Display* Dpy(void* d) { return static_cast<Display*>(d); }

}  // namespace

LateWindowManager::LateWindowManager(const std::string& display) : display_(XOpenDisplay(display.c_str())) {
    if (display_ == nullptr) {
        return;
    }
    Display* d = Dpy(display_);
    // Only one client may take the redirection: none may hold it yet.
    XWindowAttributes root{};
    XGetWindowAttributes(d, DefaultRootWindow(d), &root);
    ok_ = (root.all_event_masks & SubstructureRedirectMask) == 0;
    if (ok_) {
        XSelectInput(d, DefaultRootWindow(d), SubstructureRedirectMask | SubstructureNotifyMask);
        // Waits until the server has processed the selection, so map requests made after
        // construction are already redirected.
        XSync(d, False);
        thread_ = std::thread([this] { Run(); });
    }
}

LateWindowManager::~LateWindowManager() {
    stop_ = true;
    if (thread_.joinable()) {
        thread_.join();
    }
    if (display_ != nullptr) {
        XCloseDisplay(Dpy(display_));
    }
}

void LateWindowManager::Run() {
    Display* d = Dpy(display_);
    while (!stop_) {
        if (XPending(d) == 0) {
            pollfd fd{ConnectionNumber(d), POLLIN, 0};
            // The 50 ms timeout lets the loop notice the stop flag even when no events arrive.
            poll(&fd, 1, 50);
            continue;
        }
        XEvent e;
        XNextEvent(d, &e);
        if (e.type == MapRequest) {
            // fetch_add returns the count before this request: 0 for the first, which stays
            // unmapped, 1 for the second, which is mapped.
            if (mapRequests_.fetch_add(1) > 0) {
                XMapWindow(d, e.xmaprequest.window);
            }
        } else if (e.type == ConfigureRequest) {
            XWindowChanges changes{};
            changes.x = e.xconfigurerequest.x;
            changes.y = e.xconfigurerequest.y;
            changes.width = e.xconfigurerequest.width;
            changes.height = e.xconfigurerequest.height;
            changes.border_width = e.xconfigurerequest.border_width;
            changes.sibling = e.xconfigurerequest.above;
            changes.stack_mode = e.xconfigurerequest.detail;
            XConfigureWindow(d, e.xconfigurerequest.window, static_cast<unsigned>(e.xconfigurerequest.value_mask),
                             &changes);
        }
        XFlush(d);
    }
}

}  // namespace yb::test
