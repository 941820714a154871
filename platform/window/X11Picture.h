// Private to platform/: the window's picture as the X server keeps it. A
// pixmap of the server's holds the composed client area and is the
// window's background, so that the server itself repaints whatever of the
// window comes to light (a growth of its shape, a window moved away)
// without a round to the program; a change reaches the screen as the
// changed pixels into the pixmap and one copy of their rectangle.
//
// See-through pixels go out in one of two ways: where a compositor draws
// the window (the _NET_WM_CM_S<screen> selection has an owner) and the
// window has a visual with alpha, at alpha 0, in the same buffer as every
// other pixel; elsewhere not at all: the window keeps what it showed there
// until the bounding shape, sent after the pixels, hides it. So the key
// colour itself never reaches the window, and no frame shows it.
// User-interface thread only.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/Graphics.h"

namespace yb {

class X11Picture {
public:
    // Null away from X, or where the window's pixels are not laid out as
    // 32-bit XRGB.
    static std::unique_ptr<X11Picture> For(SDL_Window* window);
    ~X11Picture();
    X11Picture(const X11Picture&) = delete;
    X11Picture& operator=(const X11Picture&) = delete;

    // From now on `key` is see-through, by alpha or by colour.
    void SetKey(TColor key, bool byAlpha);
    // Whether the window's visual carries alpha.
    bool HasAlpha() const { return hasAlpha_; }
    // Whether a compositing manager draws the window's screen now (a round
    // trip).
    bool CompositorRuns() const;

    // Sends the pixels of `areas` in `canvas` that differ from what was
    // last sent, and shows them. Returns the pixels sent. They go in the
    // requests themselves: memory shared with the server could be written
    // anew before a busy server had read it, and tear the picture.
    // An area outside `reshaped` whose picture moved left as a whole (the
    // scroller's row) is moved on the server instead, and only the columns
    // that came in are sent.
    int64_t Put(const SDL_Surface* canvas, const std::vector<TRect>& areas, const std::vector<TRect>& reshaped);
    // Sends every pixel anew.
    void PutAll(const SDL_Surface* canvas);
    void Flush() const;

private:
    X11Picture(void* display, unsigned long window, int width, int height, int depth, bool hasAlpha);
    // Converts one area into sent_ and returns the rectangle that changed.
    TRect Convert(const SDL_Surface* canvas, const TRect& area);
    void Send(const TRect& r);
    // Converts `area`, without see-through pixels, into block_; false if it
    // has some.
    bool ConvertBlock(const SDL_Surface* canvas, const TRect& area);
    // Whether block_ is what was sent for `area` moved `dx` columns left.
    bool MovedLeft(const TRect& area, int dx) const;
    // Moves `area` on the server when it moved as a whole; the pixels sent.
    int64_t PutMoved(const SDL_Surface* canvas, const TRect& area);

    void* display_;
    unsigned long window_;
    unsigned long pixmap_ = 0;
    void* gc_ = nullptr;
    void* image_ = nullptr;  // an XImage over sent_
    int width_;
    int height_;
    int screen_ = 0;  // the X screen the window is on
    bool hasAlpha_;
    std::optional<Uint32> key_;  // the key's canvas value
    bool keepUnderKey_ = true;   // nothing goes out for it, or alpha 0
    std::vector<Uint32> sent_;   // the window's pixels as last sent
    std::vector<Uint32> row_;    // a row being converted
    std::vector<Uint32> block_;  // an area being converted, when it may have moved
    int lastMove_ = 0;           // columns the last moved area went left
};

}  // namespace yb
