// Private to platform/: what the X desktop around a window can do.
#pragma once

#include <SDL.h>

#include <string>

namespace yb {

// The X display (a Display*) and X window behind `window`; false away from X.
bool X11HandlesOf(SDL_Window* window, void*& display, unsigned long& xwindow);

// Whether `window` lives on an X display.
bool OnX11(SDL_Window* window);

// Whether a window manager will carry out a move requested the EWMH way
// (_NET_WM_MOVERESIZE). True away from X, where SDL's own hit test decides.
bool WindowManagerMovesWindows(SDL_Window* window);

// Hands the pointer to the window manager and asks it to move `window` by
// the mouse from (rootX, rootY), where the left button went down. The
// window manager takes the move only while the button is still held; one
// that comes too late must be called off with CancelWindowManagerMove, or
// the window would follow the mouse with no button held. Nothing away from X.
void AskWindowManagerToMove(SDL_Window* window, int rootX, int rootY);
void CancelWindowManagerMove(SDL_Window* window);

// Puts, at the head of SDL's queue of X events, a move of the mouse to
// (x, y) (client coordinates) and, with `release`, before it a release of
// the left button. A window manager that moved the window kept both to
// itself: SDL would take the mouse as where it was on the window before the
// move, and, having seen the press, the button as held, so that the next
// press would go unheard.
void HandBackPointer(SDL_Window* window, int x, int y, bool release);

// Showing a window without waiting on the window manager: AskToMap asks for
// it to be mapped (again, where a window manager starting beside the
// program lost the first request); WindowMapped asks the server whether it
// is. True away from X, where SDL shows windows itself.
void AskToMap(SDL_Window* window);
bool WindowMapped(SDL_Window* window);

// An X server with no client left resets itself, and a connection asked
// for meanwhile fails. SDL opens the display once to see that it can, closes
// it, and opens it again, and the program looks at the display before SDL
// does: on a server that nothing else uses yet (a kiosk, a session just
// starting) a later open could fail. One of these, made before the first
// look and kept until SDL has opened the display, is a client all along.
// Nothing away from X. User-interface thread.
class HoldXServer {
public:
    HoldXServer();
    ~HoldXServer();
    HoldXServer(const HoldXServer&) = delete;
    HoldXServer& operator=(const HoldXServer&) = delete;

private:
    void* display_ = nullptr;  // Display*
};

// Lets the program live through the one X error that a late wake of SDL's
// event wait causes (see X11Desktop.cpp); every other error still goes to
// Xlib's own handler, which ends the program. User-interface thread, before
// SDL first opens the display: SDL's handler then passes errors on to this
// one, and puts this one back when it closes the display.
void ForgiveLateWakes();

// Has SDL put its windows on the screen that DISPLAY names, where the
// display has more than one. User-interface thread, before SDL opens the
// display; changes nothing away from X.
void KeepToTheNamedScreen();

// Asks SDL for a 32-bit visual with alpha for the windows it makes next,
// where the X display has one: a compositor then draws their see-through
// pixels by alpha. Changes nothing away from X; a visual the user names in
// SDL_VIDEO_X11_WINDOW_VISUALID goes first.
void PreferVisualWithAlpha();
// A lost connection to the display ends the program at once with status 1,
// saying so on stderr in one line that begins with `title`. Nothing else
// runs on the way out: no exit handler and no static destructor, since the
// program's other threads may still wait on what those would destroy, and
// no sound plays on with no window. Whichever thread Xlib finds the
// connection gone on calls it; install before SDL first opens the display.
void EndOnLostDisplay(const std::string& title);

// The window manager's frame around `xwindow`, a window of `width` by
// `height` pixels, where the frame has the window's own size and place (no
// decoration of the manager's around it); 0 otherwise, or with no
// window manager. A few round trips. A BadWindow on the frame last found
// is let go from then on, where ForgiveLateWakes is in place: the manager
// may destroy it at any moment.
unsigned long FrameOf(void* display, unsigned long xwindow, int width, int height);

// Where the window really is on the screen, asked of the display server:
// SDL's own idea lags where the window manager placed the window itself
// (held at a screen edge, say). False away from X.
bool WindowOnScreen(SDL_Window* window, int& x, int& y);

// Where the mouse is on the screen and whether its left button is down,
// asked of the display server itself: SDL's own answer may be stale while
// the window moves under the mouse.
bool PointerOnScreen(SDL_Window* window, int& x, int& y);

}  // namespace yb
