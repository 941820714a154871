// Private to platform/: the SDL side of TBitmap and of the window.
#pragma once

#include <SDL.h>

#include "platform/Graphics.h"

namespace yb {

// Owns one SDL surface in the pixel format every bitmap uses.
struct Surface {
    SDL_Surface* sdl = nullptr;
    explicit Surface(SDL_Surface* s) : sdl(s) {}
    ~Surface() { SDL_FreeSurface(sdl); }
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;
};

inline constexpr Uint32 kPixelFormat = SDL_PIXELFORMAT_XRGB8888;

inline SDL_Rect ToSdl(const TRect& r) { return SDL_Rect{r.left, r.top, r.width, r.height}; }

inline Uint32 MapColor(const SDL_Surface* s, TColor c) { return SDL_MapRGB(s->format, c.r, c.g, c.b); }

// Copies `source` onto `target` at (x, y) within `clip` (target
// coordinates), leaving out `key` when `keyed` is set.
void BlitKeyed(SDL_Surface* source, SDL_Rect from, SDL_Surface* target, int x, int y, const SDL_Rect& clip, bool keyed,
               TColor key);

TColor ReadPixel(const SDL_Surface* s, int x, int y);

}  // namespace yb
