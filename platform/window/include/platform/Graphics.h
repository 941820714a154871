// Colours, rectangles and bitmaps with the few canvas operations the disk
// draws with. Pixels are kept as 32-bit XRGB in memory; pictures come in as
// BMP files and are decoded by SDL.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>

namespace yb {

// The platform's exception class: what leaves an event handler or the
// start-up is shown with its message.
class Exception : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct TColor {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    friend bool operator==(TColor, TColor) = default;
};

inline constexpr TColor clBlack{0, 0, 0};

struct TRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int Right() const { return left + width; }
    int Bottom() const { return top + height; }
    bool Empty() const { return width <= 0 || height <= 0; }
    bool Contains(int x, int y) const { return x >= left && y >= top && x < Right() && y < Bottom(); }
    TRect Intersect(const TRect& o) const;
    TRect Union(const TRect& o) const;
    friend bool operator==(const TRect&, const TRect&) = default;
};

struct Surface;  // the platform's pixel store, private to platform/

class TBitmap {
public:
    TBitmap();
    ~TBitmap();
    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;

    // Decodes a complete BMP file held in memory. An empty block gives an
    // empty 0 x 0 bitmap; bytes that are not a BMP throw
    // Exception("Bitmap image is not valid").
    void LoadFromMemory(std::span<const unsigned char> bytes);

    // New contents are undefined, as with any fresh bitmap.
    void SetSize(int width, int height);
    int Width() const;
    int Height() const;
    bool Empty() const { return Width() == 0 || Height() == 0; }

    // Drawing this bitmap onto another leaves out every pixel of exactly
    // the transparent colour, while Transparent is set.
    void SetTransparent(bool on);
    bool Transparent() const { return transparent_; }
    void SetTransparentColor(TColor color);
    TColor TransparentColor() const { return transparentColor_; }

    void FillRect(const TRect& area, TColor color);
    // Copies `from` of `source` to `to` of this bitmap, unscaled. Source
    // pixels outside the source bitmap are not copied.
    void CopyRect(const TRect& to, const TBitmap& source, const TRect& from);
    // Draws the whole of `source` at (x, y), honouring its transparency.
    void Draw(int x, int y, const TBitmap& source);
    TColor Pixel(int x, int y) const;

private:
    // The platform's side, which platform/window/EventLoopSide.h reaches.
    friend struct EventLoopSide;

    std::unique_ptr<Surface> surface_;
    bool transparent_ = false;
    TColor transparentColor_{};
};

}  // namespace yb
