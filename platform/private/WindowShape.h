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

    // Rescans rows top to top + height - 1 of `canvas` and sends the new
    // shape if it changed.
    void Update(const SDL_Surface* canvas, const std::vector<TRect>& changed);

    // Rescans every row and sends the shape.
    void Reset(const SDL_Surface* canvas);

    int Sends() const { return sends_; }
    // Bytes of the shape requests sent so far.
    int64_t BytesSent() const { return bytesSent_; }
    // Whether the shape as last sent holds (x, y), that is, shows it.
    bool Holds(int x, int y) const;

private:
    struct Run {
        short x;
        short width;
        friend bool operator==(const Run&, const Run&) = default;
    };

    WindowShape(void* display, unsigned long window, TColor key, int width, int height);
    bool ScanRow(const SDL_Surface* canvas, int y);
    void Send();

    void* display_;
    unsigned long window_;
    TColor key_;
    int width_;
    std::vector<std::vector<Run>> rows_;  // opaque runs of each row
    std::vector<Run> scratch_;            // a row being scanned, kept to spare allocations
    int sends_ = 0;
    int64_t bytesSent_ = 0;
};

}  // namespace yb
