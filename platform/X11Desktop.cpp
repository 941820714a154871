/*
 * Asks the X server about the desktop around an SDL window, over the display connection SDL holds.
 * Both public functions first fetch the native handles and take a path without X when the window's
 * subsystem is not X11. The window manager check reads two root window properties through helpers
 * that free Xlib's buffer before they return.
 */
#include "X11Desktop.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace yb {
namespace {

// The window that an EWMH window manager names as its own on the root
// window; 0 when none runs.
Window SupportingWindow(Display* display, Window root) {
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    Window found = 0;
    if (XGetWindowProperty(display, root, check, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data) ==
            Success &&
        data != nullptr && count == 1 && format == 32) {
        // Xlib hands back format 32 items as C longs, even where a long has 64 bits, so the cast
        // to Window, an unsigned long, fits.
        found = *reinterpret_cast<Window*>(data);
    }
    if (data != nullptr) {
        XFree(data);
    }
    return found;
}

bool Supports(Display* display, Window root, Atom wanted) {
    const Atom supported = XInternAtom(display, "_NET_SUPPORTED", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    bool found = false;
    // The length counts 32-bit units, so this reads at most 4,096 atoms.
    if (XGetWindowProperty(display, root, supported, 0, 4096, False, XA_ATOM, &type, &format, &count, &after, &data) ==
            Success &&
        data != nullptr && format == 32) {
        const auto* atoms = reinterpret_cast<Atom*>(data);
        for (unsigned long i = 0; i < count && !found; ++i) {
            found = atoms[i] == wanted;
        }
    }
    if (data != nullptr) {
        XFree(data);
    }
    return found;
}

}  // namespace

bool WindowManagerMovesWindows(SDL_Window* window) {
    SDL_SysWMinfo info;
    // SDL checks this version to learn the struct's layout, so it is set before the call.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        return true;
    }
    Display* display = info.info.x11.display;
    const Window root = DefaultRootWindow(display);
    return SupportingWindow(display, root) != 0 &&
           Supports(display, root, XInternAtom(display, "_NET_WM_MOVERESIZE", False));
}

bool PointerOnScreen(SDL_Window* window, int& x, int& y) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        return (SDL_GetGlobalMouseState(&x, &y) & SDL_BUTTON_LMASK) != 0;
    }
    Display* display = info.info.x11.display;
    Window root = 0;
    Window child = 0;
    int winX = 0;
    int winY = 0;
    unsigned int mask = 0;
    // Asked of the root window, so x and y are root coordinates; root, child, winX and winY are
    // only outputs the call requires.
    XQueryPointer(display, DefaultRootWindow(display), &root, &child, &x, &y, &winX, &winY, &mask);
    return (mask & Button1Mask) != 0;
}

}  // namespace yb
