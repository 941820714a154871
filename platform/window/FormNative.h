// Private to platform/: what a window holds of SDL and the X server, and the
// fonts its labels draw with.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <map>
#include <memory>
#include <utility>

#include "SdlSurface.h"
#include "X11Picture.h"
#include "platform/Form.h"

namespace yb {

// The fonts a window's labels draw with, by (face data, pixel height): each
// opened at its first use and closed with the window. User-interface thread.
class FontCache {
public:
    FontCache() = default;
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    // The font for `font`'s face and height; null where the font engine is
    // not running or the face does not open.
    TTF_Font* For(const TFont& font);

private:
    std::map<std::pair<const void*, int>, TTF_Font*> open_;
};

struct TForm::Native {
    SDL_Window* window = nullptr;
    std::unique_ptr<Surface> canvas;  // the composed client area
    // On X: the picture as the server keeps it. Elsewhere SDL's window
    // surface carries it.
    std::unique_ptr<X11Picture> picture;
    FontCache fonts;
    // Where the left button last went down: client coordinates, the
    // window's place on the screen then, and so the screen's coordinates.
    int pressX = 0;
    int pressY = 0;
    int pressLeft = 0;
    int pressTop = 0;
    int pressScreenX = 0;
    int pressScreenY = 0;
    // A move the program makes itself, where no window manager can: the
    // window follows the mouse from where the button went down.
    bool selfMoving = false;
    // A move handed to the window manager, until the button is seen up.
    bool managerMoving = false;
    // A release of our own making is on its way through SDL: not a click.
    bool releaseHandedBack = false;
    // Asked to be mapped at this time (ms) and not yet seen mapped.
    bool mapPending = false;
    uint64_t mapAskedAt = 0;
    ~Native() {
        picture.reset();
        if (window != nullptr) {
            SDL_DestroyWindow(window);
        }
    }
};

}  // namespace yb
