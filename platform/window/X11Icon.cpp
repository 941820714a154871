#include "X11Icon.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <vector>

#include "X11Desktop.h"

namespace yb {

// Each icon is its width, its height, then its pixels row by row as ARGB,
// one to a `long` as Xlib hands 32-bit items. All of them, 16 to 256 pixels,
// come to some 90,000 items, sent once when the window is made.
bool SetX11Icons(SDL_Window* window, std::span<SDL_Surface* const> icons) {
    void* handle = nullptr;
    unsigned long xwindow = 0;
    if (!X11HandlesOf(window, handle, xwindow)) {
        return false;
    }
    std::vector<unsigned long> items;
    for (SDL_Surface* icon : icons) {
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(icon, SDL_PIXELFORMAT_ARGB8888, 0);
        if (argb == nullptr) {
            continue;
        }
        items.push_back(static_cast<unsigned long>(argb->w));
        items.push_back(static_cast<unsigned long>(argb->h));
        for (int y = 0; y < argb->h; ++y) {
            const auto* row =
                reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) + y * argb->pitch);
            for (int x = 0; x < argb->w; ++x) {
                items.push_back(0xFF000000u | row[x]);
            }
        }
        SDL_FreeSurface(argb);
    }
    auto* display = static_cast<Display*>(handle);
    XChangeProperty(display, xwindow, XInternAtom(display, "_NET_WM_ICON", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(items.data()), static_cast<int>(items.size()));
    XFlush(display);
    return true;
}

}  // namespace yb
