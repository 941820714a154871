// Private to platform/: what the X desktop around a window can do.
#pragma once

#include <SDL.h>

namespace yb {

// The X display (a Display*) and X window behind `window`; false away from X.
bool X11HandlesOf(SDL_Window* window, void*& display, unsigned long& xwindow);

// Whether a window manager will carry out a move requested the EWMH way
// (_NET_WM_MOVERESIZE). True away from X, where SDL's own hit test decides.
bool WindowManagerMovesWindows(SDL_Window* window);

// Where the mouse is on the screen and whether its left button is down,
// asked of the display server itself: SDL's own answer may be stale while
// the window moves under the mouse.
bool PointerOnScreen(SDL_Window* window, int& x, int& y);

}  // namespace yb
