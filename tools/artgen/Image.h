// A plain 24-bit picture in memory, and the bridge from cairo surfaces.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <vector>

namespace artgen {

struct Rgb {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    friend bool operator==(Rgb, Rgb) = default;
};

// The colour that the window makes see-through, and that surrounds every sprite.
inline constexpr Rgb kKey{50, 57, 71};

class Image {
public:
    Image(int width, int height, Rgb fill = {});

    int width() const { return width_; }
    int height() const { return height_; }
    Rgb& at(int x, int y) { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }
    Rgb at(int x, int y) const { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }

    Image crop(int x, int y, int width, int height) const;
    void paste(const Image& from, int x, int y);
    // Copies `from` at (x, y), leaving out its key-coloured pixels.
    void pasteKeyed(const Image& from, int x, int y);

private:
    int width_;
    int height_;
    std::vector<Rgb> pixels_;
};

// Reads an opaque cairo image surface (RGB24 or ARGB32) into an Image.
Image fromSurface(cairo_surface_t* surface);

// Nudges every pixel of exactly the key colour in the given rows one step
// brighter in red, so that the window's colour key never punches a hole there.
void avoidKey(Image& image, int firstRow, int lastRow);

}  // namespace artgen
