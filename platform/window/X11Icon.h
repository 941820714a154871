// Private to platform/: the window's icon at several sizes on X.
#pragma once

#include <SDL.h>

#include <span>

namespace yb {

// Gives `window` every one of `icons` as its _NET_WM_ICON, opaque, so that
// the task bar and the switchers each take the size they show. SDL's own
// icon call gives one size only. False, changing nothing, away from X.
bool SetX11Icons(SDL_Window* window, std::span<SDL_Surface* const> icons);

}  // namespace yb
