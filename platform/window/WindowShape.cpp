#include "WindowShape.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>

#include <algorithm>

#include "X11Desktop.h"

namespace yb {

std::unique_ptr<WindowShape> WindowShape::For(SDL_Window* window, TColor key) {
    void* display = nullptr;
    unsigned long xwindow = 0;
    if (!X11HandlesOf(window, display, xwindow)) {
        return nullptr;
    }
    int eventBase = 0;
    int errorBase = 0;
    if (!XShapeQueryExtension(static_cast<Display*>(display), &eventBase, &errorBase)) {
        return nullptr;
    }
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window, &w, &h);
    return std::unique_ptr<WindowShape>(new WindowShape(display, xwindow, key, w, h));
}

WindowShape::WindowShape(void* display, unsigned long window, TColor key, int width, int height)
    : display_(display),
      window_(window),
      key_(key),
      width_(width),
      kind_(ShapeBounding),
      rows_(static_cast<size_t>(height)) {}

WindowShape::~WindowShape() = default;

std::vector<WindowShape::Run>& WindowShape::Scan(const SDL_Surface* canvas, int y) {
    const Uint32 keyValue = SDL_MapRGB(canvas->format, key_.r, key_.g, key_.b) & 0x00FFFFFFu;
    const auto* pixels = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(canvas->pixels) + y * canvas->pitch);
    std::vector<Run>& runs = scratch_;
    runs.clear();
    int x = 0;
    while (x < width_) {
        while (x < width_ && (pixels[x] & 0x00FFFFFFu) == keyValue) {
            ++x;
        }
        const int start = x;
        while (x < width_ && (pixels[x] & 0x00FFFFFFu) != keyValue) {
            ++x;
        }
        if (x > start) {
            runs.push_back(Run{static_cast<short>(start), static_cast<short>(x - start)});
        }
    }
    return runs;
}

bool WindowShape::Rescan(const SDL_Surface* canvas, int y) {
    std::vector<Run>& runs = Scan(canvas, y);
    std::vector<Run>& row = rows_[static_cast<size_t>(y)];
    if (runs == row) {
        return false;
    }
    row.swap(runs);
    return true;
}

void WindowShape::Update(const SDL_Surface* canvas, const std::vector<TRect>& changed) {
    bool differs = false;
    const int height = static_cast<int>(rows_.size());
    for (const TRect& r : changed) {
        for (int y = std::max(0, r.top); y < std::min(height, r.Bottom()); ++y) {
            differs = Rescan(canvas, y) || differs;
        }
    }
    if (differs) {
        Send();
    }
}

void WindowShape::Reset(const SDL_Surface* canvas) {
    for (int y = 0; y < static_cast<int>(rows_.size()); ++y) {
        rows_[static_cast<size_t>(y)] = Scan(canvas, y);
    }
    Send();
}

// One request for the whole shape: the server then works out its new
// region once. Rows with the same runs one under another become one
// rectangle, so a window that is opaque from some row down costs a single
// rectangle.
void WindowShape::Send() {
    std::vector<Box>& boxes = boxes_;
    boxes.clear();
    const int height = static_cast<int>(rows_.size());
    int y = 0;
    while (y < height) {
        int end = y + 1;
        while (end < height && rows_[static_cast<size_t>(end)] == rows_[static_cast<size_t>(y)]) {
            ++end;
        }
        for (const Run& run : rows_[static_cast<size_t>(y)]) {
            boxes.push_back(Box{run.x, static_cast<short>(y), static_cast<unsigned short>(run.width),
                                static_cast<unsigned short>(end - y)});
        }
        y = end;
    }
    auto* display = static_cast<Display*>(display_);
    static_assert(sizeof(Box) == sizeof(XRectangle));
    auto* rectangles = reinterpret_cast<XRectangle*>(boxes.data());
    const int count = static_cast<int>(boxes.size());
    LookForFrame();
    const bool frameToo = kind_ == ShapeBounding && frame_ != None;
    // What leaves the shape leaves the frame first, so that the frame's
    // own windows never show there; what joins it joins the frame last,
    // when the window beneath already holds it.
    if (frameToo) {
        XShapeCombineRectangles(display, frame_, ShapeBounding, 0, 0, rectangles, count, ShapeIntersect, YXBanded);
    }
    XShapeCombineRectangles(display, window_, kind_, 0, 0, rectangles, count, ShapeSet, YXBanded);
    if (frameToo) {
        XShapeCombineShape(display, frame_, ShapeBounding, 0, 0, window_, ShapeBounding, ShapeSet);
    }
    XFlush(display);
    ++sends_;
    // The request: a 16-byte header, then 8 bytes a rectangle.
    bytesSent_ += 16 + 8 * static_cast<int64_t>(boxes.size());
}

// A reparenting window manager gives its frame the window's bounding shape
// only once it has heard that the shape changed. Until then what leaves
// the window's shape shows the frame's own windows beneath it, black on
// openbox around a window with alpha. So the shape goes to a frame that
// has nothing of its own to show (no decoration) as well, in the order
// that never leaves the frame wider than the window; the manager's own copy
// then changes nothing. The manager frames the window when it is first
// shown, which may come late, and anew should another manager take over:
// looked for at every send in the first seconds, until found, and once a
// second after.
void WindowShape::LookForFrame() {
    constexpr uint64_t kEarly = 10000;  // ms after the first send
    constexpr uint64_t kEvery = 1000;   // ms
    const uint64_t now = SDL_GetTicks64();
    if (firstSendAt_ == 0) {
        firstSendAt_ = now;
    }
    if ((frame_ != None || now - firstSendAt_ >= kEarly) && now - frameSeenAt_ < kEvery) {
        return;
    }
    frameSeenAt_ = now;
    frame_ = FrameOf(display_, window_, width_, static_cast<int>(rows_.size()));
}

void WindowShape::CarryIn(bool bounding) {
    const int kind = bounding ? ShapeBounding : ShapeInput;
    if (kind == kind_) {
        return;
    }
    auto* display = static_cast<Display*>(display_);
    // The whole window goes back in the other shape after.
    kind_ = kind;
    Send();
    XShapeCombineMask(display, window_, bounding ? ShapeInput : ShapeBounding, 0, 0, None, ShapeSet);
    if (!bounding && frame_ != None) {
        XShapeCombineShape(display, frame_, ShapeBounding, 0, 0, window_, ShapeBounding, ShapeSet);
    }
    XFlush(display);
}

bool WindowShape::Holds(int x, int y) const {
    if (y < 0 || y >= static_cast<int>(rows_.size())) {
        return false;
    }
    for (const Run& run : rows_[static_cast<size_t>(y)]) {
        if (x >= run.x && x < run.x + run.width) {
            return true;
        }
    }
    return false;
}

}  // namespace yb
