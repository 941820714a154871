// Private to platform/: the colour-key shape of a window, kept with the X
// shape extension. Only rows that changed are rescanned, and the shape goes
// to the X server only when the set of see-through pixels changed.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Graphics.h"

namespace yb {

class WindowShape {
public:
    // Null where the window is not on an X display with the shape
    // extension (a native Wayland session, say).
    static std::unique_ptr<WindowShape> For(SDL_Window* window, TColor key);
    ~WindowShape();

    // Which of the window's shapes leaves the see-through pixels out: the
    // bounding one, which hides them, or, where a compositor draws them
    // see-through by their alpha, only the input one, so that clicks fall
    // through them. The other shape goes back to the whole window.
    void CarryIn(bool bounding);

    // Rescans every row and sends the whole shape.
    void Reset(const SDL_Surface* canvas);

    // Rescans the rows of `changed` in `canvas` and sends the new shape if
    // it changed.
    void Update(const SDL_Surface* canvas, const std::vector<TRect>& changed);

    // How often the shape went to the X server since the colour key was
    // set, one request each (two more for a window manager's frame shaped
    // with it): only when the set of see-through pixels changed.
    int Sends() const { return sends_; }
    // Bytes of the window's own shape requests sent so far.
    int64_t BytesSent() const { return bytesSent_; }
    // Whether the shape as last sent holds (x, y), that is, shows it.
    bool Holds(int x, int y) const;

private:
    struct Run {
        short x;
        short width;
        friend bool operator==(const Run&, const Run&) = default;
    };
    // Laid out as the X server's rectangles.
    struct Box {
        short x, y;
        unsigned short width, height;
    };

    WindowShape(void* display, unsigned long window, TColor key, int width, int height);
    std::vector<Run>& Scan(const SDL_Surface* canvas, int y);
    bool Rescan(const SDL_Surface* canvas, int y);
    void Send();
    void LookForFrame();

    void* display_;
    unsigned long window_;
    TColor key_;
    int width_;
    int kind_;                            // the X shape that carries the key
    std::vector<std::vector<Run>> rows_;  // opaque runs of each row
    std::vector<Run> scratch_;            // a row being scanned, kept to spare allocations
    std::vector<Box> boxes_;              // the shape as sent, kept to spare allocations
    int sends_ = 0;
    int64_t bytesSent_ = 0;
    unsigned long frame_ = 0;   // the window manager's frame, shaped too; 0 for none
    uint64_t firstSendAt_ = 0;  // SDL ticks, ms
    uint64_t frameSeenAt_ = 0;  // SDL ticks, ms
};

}  // namespace yb
