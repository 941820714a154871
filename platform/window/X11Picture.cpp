/*
 * Keeps a copy of the window's pixels in sent_ and compares the canvas with it, so that little
 * more than the differences goes to the server. Put first tries PutMoved, which shifts pixels
 * already in the pixmap, and falls back on Convert and Send. The XImage reads straight out of
 * sent_, so both paths update sent_ before they issue requests from it. Afterwards sent_ and the
 * pixmap agree, and the next comparison relies on that. Requests may wait in Xlib's buffer until
 * Flush.
 */
#include "X11Picture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "X11Desktop.h"

namespace yb {

namespace {

// Cuts off a canvas pixel's top byte, so that its value neither spoils the match with the key nor
// reaches the server.
constexpr Uint32 kRgb = 0x00FFFFFFu;
constexpr Uint32 kOpaque = 0xFF000000u;
constexpr Uint32 kSeeThrough = 0;  // premultiplied, as a compositor takes it

}  // namespace

// YB-DEPART(picture-on-server): the picture is the window's background pixmap; only changed pixels go
std::unique_ptr<X11Picture> X11Picture::For(SDL_Window* window) {
    void* handle = nullptr;
    unsigned long xwindow = 0;
    if (!X11HandlesOf(window, handle, xwindow)) {
        return nullptr;
    }
    auto* display = static_cast<Display*>(handle);
    XWindowAttributes a;
    // The status is tested first, since a failed call leaves nothing usable in `a`. The masks must
    // fit because pixels are later copied as whole words, with no reordering of channels.
    if (XGetWindowAttributes(display, xwindow, &a) == 0 || a.visual->red_mask != 0xFF0000u ||
        a.visual->green_mask != 0xFF00u || a.visual->blue_mask != 0xFFu || (a.depth != 24 && a.depth != 32)) {
        return nullptr;
    }
    int w = 0;
    int h = 0;
    // The size is taken once: sent_, the pixmap and the clipping in Put keep it for the object's
    // whole life.
    SDL_GetWindowSize(window, &w, &h);
    return std::unique_ptr<X11Picture>(new X11Picture(display, xwindow, w, h, a.depth, a.depth == 32));
}

X11Picture::X11Picture(void* display, unsigned long window, int width, int height, int depth, bool hasAlpha)
    : display_(display), window_(window), width_(width), height_(height), hasAlpha_(hasAlpha) {
    auto* d = static_cast<Display*>(display);
    XWindowAttributes a;
    XGetWindowAttributes(d, window, &a);
    screen_ = XScreenNumberOfScreen(a.screen);
    // Must not be resized later, because the XImage made below holds the address of this storage.
    sent_.assign(static_cast<size_t>(width) * static_cast<size_t>(height), kOpaque);
    pixmap_ = XCreatePixmap(d, window, static_cast<unsigned>(width), static_cast<unsigned>(height),
                            static_cast<unsigned>(depth));
    // No events for the copies onto the window: what they cannot reach,
    // the server paints from the background.
    XGCValues values{};
    values.graphics_exposures = False;
    gc_ = XCreateGC(d, pixmap_, GCGraphicsExposures, &values);
    XImage* image =
        XCreateImage(d, a.visual, static_cast<unsigned>(depth), ZPixmap, 0, reinterpret_cast<char*>(sent_.data()),
                     static_cast<unsigned>(width), static_cast<unsigned>(height), 32, width * 4);
    // The pixels are kept in this machine's order; Xlib swaps them on the
    // way where the server's differs.
    const Uint32 probe = 1;
    image->byte_order = *reinterpret_cast<const unsigned char*>(&probe) == 1 ? LSBFirst : MSBFirst;
    image_ = image;
    // A new pixmap's contents are undefined, so it is filled with sent_'s opaque black before it
    // becomes the background.
    Send(TRect{0, 0, width, height});
    XSetWindowBackgroundPixmap(d, window, pixmap_);
    // The server repaints from the background by itself: an exposure has
    // nothing left for the program to do, and would only wake it.
    XSelectInput(d, window, a.your_event_mask & ~ExposureMask);
    XFlush(d);
}

// The display connection must still be open here; it is borrowed and stays open.
X11Picture::~X11Picture() {
    auto* d = static_cast<Display*>(display_);
    auto* image = static_cast<XImage*>(image_);
    image->data = nullptr;  // sent_ owns the pixels
    XDestroyImage(image);
    XFreeGC(d, static_cast<GC>(gc_));
    // Gives up the id; the server keeps the storage for as long as the window has it as its
    // background.
    XFreePixmap(d, pixmap_);
}

// YB-DEPART(see-through): the X shape, or alpha 0 under a compositor; the key colour is never sent
void X11Picture::SetKey(TColor key, bool byAlpha) {
    // Red 0xFF, green 0, blue 0x80 gives 0xFF0080, the form of a masked canvas pixel. Nothing is
    // sent here: pixels already out change with the next Put or PutAll that covers them.
    key_ = (Uint32{key.r} << 16) | (Uint32{key.g} << 8) | Uint32{key.b};
    // Without a compositor the key goes nowhere: the window keeps what it showed
    // there, which the shape hides once it has caught up.
    keepUnderKey_ = !(byAlpha && hasAlpha_);
}

bool X11Picture::CompositorRuns() const {
    auto* d = static_cast<Display*>(display_);
    const std::string name = "_NET_WM_CM_S" + std::to_string(screen_);
    return XGetSelectionOwner(d, XInternAtom(d, name.c_str(), False)) != None;
}

// Updates sent_ row by row and returns one rectangle around all changes, which may hold unchanged
// pixels too. With area.left 10, a row that differs at indexes 2 and 5 gives first 2 and last 6,
// so columns 12 to 15. `area` must lie within the picture, as nothing here checks it.
TRect X11Picture::Convert(const SDL_Surface* canvas, const TRect& area) {
    // A key of more than 24 bits matches no pixel.
    const Uint32 key = key_.value_or(~0u);
    const int n = area.width;
    row_.resize(static_cast<size_t>(n));
    Uint32* row = row_.data();
    int left = area.Right();
    int right = area.left;
    int top = area.Bottom();
    int bottom = area.top;
    for (int y = area.top; y < area.Bottom(); ++y) {
        const auto* in =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(canvas->pixels) + y * canvas->pitch) + area.left;
        Uint32* out = sent_.data() + static_cast<size_t>(y) * static_cast<size_t>(width_) + area.left;
        // Branch-free, so that the compiler does it a vector at a time.
        if (keepUnderKey_) {
            for (int x = 0; x < n; ++x) {
                const Uint32 rgb = in[x] & kRgb;
                row[x] = rgb == key ? out[x] : (rgb | kOpaque);
            }
        } else {
            for (int x = 0; x < n; ++x) {
                const Uint32 rgb = in[x] & kRgb;
                row[x] = rgb == key ? kSeeThrough : (rgb | kOpaque);
            }
        }
        // Past this test the row has a difference, which stops both scans below before they run
        // off its ends.
        if (std::memcmp(row, out, static_cast<size_t>(n) * 4) == 0) {
            continue;
        }
        int first = 0;
        while (row[first] == out[first]) {
            ++first;
        }
        int last = n;
        while (row[last - 1] == out[last - 1]) {
            --last;
        }
        std::memcpy(out + first, row + first, static_cast<size_t>(last - first) * 4);
        left = std::min(left, area.left + first);
        right = std::max(right, area.left + last);
        top = std::min(top, y);
        bottom = y + 1;
    }
    // The edges start crossed over, so without a changed row right stays below left or equal to
    // it.
    return right > left ? TRect{left, top, right - left, bottom - top} : TRect{};
}

// The server handles requests in order, so the copy to the window already sees the pixels just
// put.
void X11Picture::Send(const TRect& r) {
    auto* d = static_cast<Display*>(display_);
    auto* gc = static_cast<GC>(gc_);
    const auto w = static_cast<unsigned>(r.width);
    const auto h = static_cast<unsigned>(r.height);
    XPutImage(d, pixmap_, gc, static_cast<XImage*>(image_), r.left, r.top, r.left, r.top, w, h);
    XCopyArea(d, pixmap_, window_, gc, r.left, r.top, w, h, r.left, r.top);
}

// Leaves sent_ alone, so that MovedLeft can compare against the old picture and Convert can start
// afresh if no move is found.
bool X11Picture::ConvertBlock(const SDL_Surface* canvas, const TRect& area) {
    const Uint32 key = key_.value_or(~0u);
    const int n = area.width;
    block_.resize(static_cast<size_t>(n) * static_cast<size_t>(area.height));
    Uint32 keys = 0;
    for (int y = 0; y < area.height; ++y) {
        const auto* in = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(canvas->pixels) +
                                                         (area.top + y) * canvas->pitch) +
                         area.left;
        Uint32* out = block_.data() + static_cast<size_t>(y) * static_cast<size_t>(n);
        for (int x = 0; x < n; ++x) {
            const Uint32 rgb = in[x] & kRgb;
            // Gathered without leaving the loop early; one match anywhere makes the result false.
            keys |= rgb == key ? 1u : 0u;
            out[x] = rgb | kOpaque;
        }
    }
    return keys == 0;
}

// Compares the n - dx columns that would survive the move; the last dx columns are new and not
// looked at. Needs dx below the area's width.
bool X11Picture::MovedLeft(const TRect& area, int dx) const {
    const int n = area.width;
    for (int y = 0; y < area.height; ++y) {
        const Uint32* now = block_.data() + static_cast<size_t>(y) * static_cast<size_t>(n);
        const Uint32* was = sent_.data() + static_cast<size_t>(area.top + y) * static_cast<size_t>(width_) + area.left;
        if (std::memcmp(now, was + dx, static_cast<size_t>(n - dx) * 4) != 0) {
            return false;
        }
    }
    return true;
}

// Returns -1, with sent_ and the server untouched, when the area is too narrow, holds the key
// colour or did not move. The width limit means more than half the columns are kept even at the
// longest move.
int64_t X11Picture::PutMoved(const SDL_Surface* canvas, const TRect& area) {
    constexpr int kLongestMove = 64;  // columns a tick
    if (area.width <= 2 * kLongestMove || !ConvertBlock(canvas, area)) {
        return -1;
    }
    // The last distance is tried first, which spares a steady scroll the search. Any distance that
    // matches gives the right picture, since the columns it doesn't cover are sent.
    int dx = lastMove_ > 0 && MovedLeft(area, lastMove_) ? lastMove_ : 0;
    for (int tried = 1; dx == 0 && tried <= kLongestMove; ++tried) {
        dx = MovedLeft(area, tried) ? tried : 0;
    }
    if (dx == 0) {
        return -1;
    }
    lastMove_ = dx;
    // Has to come before XPutImage, which takes the new columns from sent_.
    for (int y = 0; y < area.height; ++y) {
        std::memcpy(sent_.data() + static_cast<size_t>(area.top + y) * static_cast<size_t>(width_) + area.left,
                    block_.data() + static_cast<size_t>(y) * static_cast<size_t>(area.width),
                    static_cast<size_t>(area.width) * 4);
    }
    auto* d = static_cast<Display*>(display_);
    auto* gc = static_cast<GC>(gc_);
    const auto h = static_cast<unsigned>(area.height);
    const int kept = area.width - dx;
    // Shifts before the new columns go in, which would otherwise overwrite pixels still to be
    // moved. At width 200 and dx 3, columns 3 to 199 move to 0 to 196, then 197 to 199 are sent.
    XCopyArea(d, pixmap_, pixmap_, gc, area.left + dx, area.top, static_cast<unsigned>(kept), h, area.left, area.top);
    XPutImage(d, pixmap_, gc, static_cast<XImage*>(image_), area.left + kept, area.top, area.left + kept, area.top,
              static_cast<unsigned>(dx), h);
    XCopyArea(d, pixmap_, window_, gc, area.left, area.top, static_cast<unsigned>(area.width), h, area.left, area.top);
    return static_cast<int64_t>(dx) * area.height;
}

int64_t X11Picture::Put(const SDL_Surface* canvas, const std::vector<TRect>& areas,
                        const std::vector<TRect>& reshaped) {
    int64_t pixels = 0;
    for (const TRect& dirty : areas) {
        // Convert and PutMoved index the canvas and sent_ unchecked, so the area is clipped here.
        const TRect area = dirty.Intersect(TRect{0, 0, width_, height_});
        const bool steady =
            std::none_of(reshaped.begin(), reshaped.end(), [&](const TRect& r) { return !r.Intersect(area).Empty(); });
        const int64_t moved = steady ? PutMoved(canvas, area) : -1;
        if (moved >= 0) {
            pixels += moved;
            continue;
        }
        const TRect changed = Convert(canvas, area);
        if (!changed.Empty()) {
            Send(changed);
            pixels += static_cast<int64_t>(changed.width) * changed.height;
        }
    }
    return pixels;
}

// The rectangle from Convert is ignored, as everything goes out. Where the key is kept under, its
// pixels are resent as sent_ last had them.
void X11Picture::PutAll(const SDL_Surface* canvas) {
    const TRect all{0, 0, width_, height_};
    Convert(canvas, all);
    Send(all);
}

void X11Picture::Flush() const { XFlush(static_cast<Display*>(display_)); }

}  // namespace yb
