/*
 * Stores pictures as one flat run of pixels, row after row, and copies rectangles between them or
 * out of cairo. The copying methods go through at(), which checks no bounds, so callers must keep
 * rectangles inside both images; a column past the right edge would silently land in the next row.
 */
#include "tools/artgen/Image.h"

namespace artgen {

Image::Image(int width, int height, Rgb fill)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height, fill) {}

Image Image::crop(int x, int y, int width, int height) const {
    Image out(width, height);
    for (int row = 0; row < height; ++row) {
        for (int col = 0; col < width; ++col) {
            out.at(col, row) = at(x + col, y + row);
        }
    }
    return out;
}

void Image::paste(const Image& from, int x, int y) {
    for (int row = 0; row < from.height(); ++row) {
        for (int col = 0; col < from.width(); ++col) {
            at(x + col, y + row) = from.at(col, row);
        }
    }
}

void Image::pasteKeyed(const Image& from, int x, int y) {
    for (int row = 0; row < from.height(); ++row) {
        for (int col = 0; col < from.width(); ++col) {
            // The match is exact: a pixel one step away from the key colour, such as a blended
            // edge, is copied.
            if (from.at(col, row) != kKey) {
                at(x + col, y + row) = from.at(col, row);
            }
        }
    }
}

Image fromSurface(cairo_surface_t* surface) {
    // Cairo may still hold pending drawing; the flush completes it before the pixels are read
    // directly.
    cairo_surface_flush(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    Image out(width, height);
    for (int y = 0; y < height; ++y) {
        // The stride is in bytes and may exceed four times the width, so rows are located through
        // it.
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = row[x];
            // Red sits in bits 16 to 23, green in 8 to 15, blue in 0 to 7: 0xff323947 becomes {50,
            // 57, 71}. The top byte is dropped, which is why the surface has to be opaque.
            out.at(x, y) = {static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8),
                            static_cast<std::uint8_t>(p)};
        }
    }
    return out;
}

void avoidKey(Image& image, int firstRow, int lastRow) {
    // Both row limits are inclusive.
    for (int y = firstRow; y <= lastRow; ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.at(x, y) == kKey) {
                image.at(x, y).r = kKey.r + 1;
            }
        }
    }
}

}  // namespace artgen
