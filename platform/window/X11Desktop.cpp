#include "X11Desktop.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/Xutil.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace yb {
namespace {

// The root window of the screen `xwindow` is on: a display may have more
// than one screen, and the window need not be on the display's default one.
Window RootOf(Display* display, Window xwindow) {
    Window root = None;
    Window parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, xwindow, &root, &parent, &children, &count) == 0) {
        return DefaultRootWindow(display);
    }
    if (children != nullptr) {
        XFree(children);
    }
    return root;
}

// The 32-bit items of a property of `root` (at most `limit`); empty when
// the property is missing or of another type.
std::vector<unsigned long> RootProperty(Display* display, Window root, const char* name, Atom type, long limit) {
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> items;
    if (XGetWindowProperty(display, root, XInternAtom(display, name, False), 0, limit, False, type, &actualType,
                           &format, &count, &after, &data) == Success &&
        data != nullptr && format == 32) {
        const auto* values = reinterpret_cast<const unsigned long*>(data);
        items.assign(values, values + count);
    }
    if (data != nullptr) {
        XFree(data);
    }
    return items;
}

XErrorHandler xlibHandler = nullptr;

// The window manager's frame last found around the window (FrameOf);
// written on the user-interface thread, read on whichever thread Xlib reads
// an error.
std::atomic<unsigned long> shapedFrame{None};

// YB-DEPART(x-errors): a late wake's BadWindow is let go
// SDL wakes its event wait from another thread by sending a ClientMessage
// to the window over a second connection of its own. Nothing orders that
// connection against the one that destroys the window: on a busy machine the
// server may take up the wake after the window is gone and answer BadWindow,
// which Xlib's handler turns into an exit with status 1 when SDL closes the
// display. There was nothing left to wake, so that error is let go.
// A window manager's frame, too, may be gone by the time the server takes
// up a request on it (the manager ended, or let the window go), and then
// there is nothing left to shape.
// Runs on whichever thread Xlib reads the error.
int OnXError(Display* display, XErrorEvent* error) {
    if (error->error_code == BadWindow && error->request_code == X_SendEvent) {
        return 0;
    }
    if (error->error_code == BadWindow && error->resourceid != None && error->resourceid == shapedFrame) {
        return 0;
    }
    return xlibHandler(display, error);
}

// The line EndOnLostDisplay's handler writes, made beforehand: the handler
// may run on any thread and at any moment, so it only writes and ends.
char lostLine[512] = "";
// Set by the first thread in the handler. The window's connection and SDL's
// wake connection may find the server gone on two threads at once; the
// first says so and ends the process, the others wait for that end.
std::atomic<bool> ending{false};

int OnLostDisplay(Display*) {
    if (ending.exchange(true)) {
        for (;;) {
            pause();
        }
    }
    const ssize_t written = write(STDERR_FILENO, lostLine, strnlen(lostLine, sizeof lostLine));
    static_cast<void>(written);
    _exit(1);
}

}  // namespace

// YB-DEPART(lost-display): a lost X server ends the process by _exit(1) with one line
void EndOnLostDisplay(const std::string& title) {
    std::snprintf(lostLine, sizeof lostLine, "%s: lost the connection to the display\n", title.c_str());
    XSetIOErrorHandler(OnLostDisplay);
    // A write to a connection the server has closed would otherwise end the
    // process by SIGPIPE before Xlib could call the handler. Ignored, the
    // write fails with EPIPE and Xlib calls it. The sound server's and the
    // session bus's libraries send with MSG_NOSIGNAL and are not affected.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);
}

HoldXServer::HoldXServer() {
    const char* name = std::getenv("DISPLAY");
    if (name != nullptr && *name != '\0') {
        display_ = XOpenDisplay(name);
    }
}

HoldXServer::~HoldXServer() {
    if (display_ != nullptr) {
        XCloseDisplay(static_cast<Display*>(display_));
    }
}

void ForgiveLateWakes() {
    if (xlibHandler == nullptr) {
        xlibHandler = XSetErrorHandler(OnXError);
    }
}

bool X11HandlesOf(SDL_Window* window, void*& display, unsigned long& xwindow) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        return false;
    }
    display = info.info.x11.display;
    xwindow = info.info.x11.window;
    return true;
}

bool WindowManagerMovesWindows(SDL_Window* window) {
    void* handle = nullptr;
    unsigned long xwindow = 0;
    if (!X11HandlesOf(window, handle, xwindow)) {
        return true;
    }
    auto* display = static_cast<Display*>(handle);
    // An EWMH window manager names a window of its own on the root window
    // and lists the requests it carries out.
    const Window root = RootOf(display, xwindow);
    if (RootProperty(display, root, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, 1).empty()) {
        return false;
    }
    const Atom moveResize = XInternAtom(display, "_NET_WM_MOVERESIZE", False);
    const std::vector<unsigned long> supported = RootProperty(display, root, "_NET_SUPPORTED", XA_ATOM, 4096);
    return std::find(supported.begin(), supported.end(), moveResize) != supported.end();
}

void KeepToTheNamedScreen() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return;
    }
    // SDL puts a new window on the display of its own numbering whose
    // bounds hold the window's place. Every X screen's bounds begin at
    // (0, 0), so on a display of several screens each window would go to
    // the first one, whatever DISPLAY names. Without XRandR SDL knows the
    // screen DISPLAY names alone; the disk asks nothing of XRandR (no mode
    // change, no full screen). At the hint's normal priority: the user's
    // own word goes first.
    if (ScreenCount(display) > 1) {
        SDL_SetHint(SDL_HINT_VIDEO_X11_XRANDR, "0");
    }
    XCloseDisplay(display);
}

void PreferVisualWithAlpha() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || std::string(driver) != "x11") {
        return;
    }
    // SDL keeps its connection to itself; visual ids are the server's.
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return;
    }
    // A visual belongs to one screen, and the window must be on it. On a
    // display of several screens SDL's one display is the screen DISPLAY
    // names (KeepToTheNamedScreen); should SDL see more (XRandR asked for
    // by the user), which screen the window goes to is not known here, and
    // SDL takes that screen's own visual.
    const bool screenKnown = ScreenCount(display) == 1 || SDL_GetNumVideoDisplays() == 1;
    // At the hint's normal priority: SDL takes the user's own first.
    XVisualInfo info;
    if (screenKnown && XMatchVisualInfo(display, DefaultScreen(display), 32, TrueColor, &info) != 0 &&
        info.red_mask == 0xFF0000u && info.green_mask == 0xFF00u && info.blue_mask == 0xFFu) {
        SDL_SetHint(SDL_HINT_VIDEO_X11_WINDOW_VISUALID, std::to_string(info.visualid).c_str());
    } else {
        SDL_SetHint(SDL_HINT_VIDEO_X11_WINDOW_VISUALID, nullptr);
    }
    XCloseDisplay(display);
}

unsigned long FrameOf(void* handle, unsigned long xwindow, int width, int height) {
    auto* display = static_cast<Display*>(handle);
    Window root = None;
    Window up = xwindow;
    Window top = None;
    // Up to the window just below the root: the outermost of the window
    // manager's windows around this one.
    while (up != root) {
        top = up;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(display, top, &root, &up, &children, &count) == 0) {
            return None;
        }
        if (children != nullptr) {
            XFree(children);
        }
    }
    if (top == xwindow) {
        return None;
    }
    shapedFrame = top;
    Window frameRoot = None;
    int x = 0;
    int y = 0;
    unsigned int w = 0;
    unsigned int h = 0;
    unsigned int border = 0;
    unsigned int depth = 0;
    Window child = None;
    int inX = -1;
    int inY = -1;
    if (XGetGeometry(display, top, &frameRoot, &x, &y, &w, &h, &border, &depth) == 0 ||
        XTranslateCoordinates(display, xwindow, top, 0, 0, &inX, &inY, &child) == 0) {
        return None;
    }
    const bool bare = static_cast<int>(w) == width && static_cast<int>(h) == height && inX == 0 && inY == 0;
    return bare ? top : None;
}

bool WindowOnScreen(SDL_Window* window, int& x, int& y) {
    void* handle = nullptr;
    unsigned long xwindow = 0;
    if (!X11HandlesOf(window, handle, xwindow)) {
        return false;
    }
    auto* display = static_cast<Display*>(handle);
    Window child = 0;
    return XTranslateCoordinates(display, xwindow, RootOf(display, xwindow), 0, 0, &x, &y, &child) != 0;
}

namespace {

// _NET_WM_MOVERESIZE's actions, as the EWMH numbers them.
constexpr long kMoveByMouse = 8;
constexpr long kCancelMove = 11;

// Sends a _NET_WM_MOVERESIZE about `window` to the window manager.
void SendMoveResize(SDL_Window* window, int rootX, int rootY, long action) {
    void* handle = nullptr;
    unsigned long xwindow = 0;
    if (!X11HandlesOf(window, handle, xwindow)) {
        return;
    }
    auto* display = static_cast<Display*>(handle);
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = xwindow;
    e.xclient.message_type = XInternAtom(display, "_NET_WM_MOVERESIZE", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = rootX;
    e.xclient.data.l[1] = rootY;
    e.xclient.data.l[2] = action;
    e.xclient.data.l[3] = Button1;
    e.xclient.data.l[4] = 1;  // asked for by a normal program
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XFlush(display);
}

}  // namespace

bool OnX11(SDL_Window* window) {
    void* handle = nullptr;
    unsigned long xwindow = 0;
    return X11HandlesOf(window, handle, xwindow);
}

void AskWindowManagerToMove(SDL_Window* window, int rootX, int rootY) {
    void* handle = nullptr;
    unsigned long xwindow = 0;
    if (!X11HandlesOf(window, handle, xwindow)) {
        return;
    }
    // The press gave this program the pointer; the window manager can only
    // take it once it is let go.
    XUngrabPointer(static_cast<Display*>(handle), CurrentTime);
    SendMoveResize(window, rootX, rootY, kMoveByMouse);
}

void CancelWindowManagerMove(SDL_Window* window) { SendMoveResize(window, 0, 0, kCancelMove); }

void HandBackPointer(SDL_Window* window, int x, int y, bool release) {
    void* handle = nullptr;
    unsigned long xwindow = 0;
    if (!X11HandlesOf(window, handle, xwindow)) {
        return;
    }
    auto* display = static_cast<Display*>(handle);
    auto put = [&](int type, int atX, int atY) {
        XEvent e{};
        e.xbutton.type = type;
        e.xbutton.display = display;
        e.xbutton.window = xwindow;
        e.xbutton.root = DefaultRootWindow(display);
        e.xbutton.x = atX;
        e.xbutton.y = atY;
        e.xbutton.same_screen = True;
        if (type == ButtonRelease) {
            e.xbutton.state = Button1Mask;
            e.xbutton.button = Button1;
        }
        XPutBackEvent(display, &e);  // each ahead of the one put before
    };
    // SDL drops a move to where it last heard the mouse cross into the
    // window, which the end of the window manager's grab has just told it,
    // without taking its place from it: so a move to the pixel beside goes
    // first. The events run release, beside, there.
    put(MotionNotify, x, y);
    put(MotionNotify, x > 0 ? x - 1 : x + 1, y);
    if (release) {
        put(ButtonRelease, x, y);
    }
}

bool WindowMapped(SDL_Window* window) {
    void* handle = nullptr;
    unsigned long xwindow = 0;
    if (!X11HandlesOf(window, handle, xwindow)) {
        return true;
    }
    XWindowAttributes attributes{};
    return XGetWindowAttributes(static_cast<Display*>(handle), xwindow, &attributes) != 0 &&
           attributes.map_state != IsUnmapped;
}

void AskToMap(SDL_Window* window) {
    void* handle = nullptr;
    unsigned long xwindow = 0;
    if (!X11HandlesOf(window, handle, xwindow)) {
        return;
    }
    XMapRaised(static_cast<Display*>(handle), xwindow);
    XFlush(static_cast<Display*>(handle));
}

bool PointerOnScreen(SDL_Window* window, int& x, int& y) {
    void* handle = nullptr;
    unsigned long xwindow = 0;
    if (!X11HandlesOf(window, handle, xwindow)) {
        return (SDL_GetGlobalMouseState(&x, &y) & SDL_BUTTON_LMASK) != 0;
    }
    auto* display = static_cast<Display*>(handle);
    Window root = 0;
    Window child = 0;
    int winX = 0;
    int winY = 0;
    unsigned int mask = 0;
    // Asked of the window, the answer still comes in its root's coordinates.
    XQueryPointer(display, xwindow, &root, &child, &x, &y, &winX, &winY, &mask);
    return (mask & Button1Mask) != 0;
}

}  // namespace yb
