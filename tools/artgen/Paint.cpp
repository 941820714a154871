/*
 * Holds a cairo image surface with its context and supplies the drawing helpers shared by the
 * painters. roundedRect and starPath only lay down a path, which the caller then fills or strokes.
 * glow and firTiers fill what they draw and leave their own gradient as the context's source, so
 * the caller must set a colour again before drawing on.
 */
#include "tools/artgen/Paint.h"

#include <cmath>
#include <numbers>

namespace artgen {

Canvas::Canvas(int width, int height)
    : surface_(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height)), cr_(cairo_create(surface_)) {
    cairo_set_source_rgb(cr_, 0, 0, 0);
    cairo_paint(cr_);
}

Canvas::~Canvas() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

// The loops follow the image's size, so it must not be larger than the canvas; a smaller one
// leaves the remaining pixels as they were. Flushing before and marking dirty after are what cairo
// asks for around direct pixel access.
void Canvas::load(const Image& image) {
    cairo_surface_flush(surface_);
    unsigned char* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    for (int y = 0; y < image.height(); ++y) {
        // The stride counts bytes, so the row is found before the cast to 32-bit pixels.
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
        for (int x = 0; x < image.width(); ++x) {
            const Rgb p = image.at(x, y);
            row[x] = 0xFF000000u | (std::uint32_t{p.r} << 16) | (std::uint32_t{p.g} << 8) | p.b;
        }
    }
    cairo_surface_mark_dirty(surface_);
}

void color(cairo_t* cr, unsigned hex, double alpha) {
    cairo_set_source_rgba(cr, ((hex >> 16) & 0xFF) / 255.0, ((hex >> 8) & 0xFF) / 255.0, (hex & 0xFF) / 255.0, alpha);
}

void stop(cairo_pattern_t* p, double offset, unsigned hex, double alpha) {
    cairo_pattern_add_color_stop_rgba(p, offset, ((hex >> 16) & 0xFF) / 255.0, ((hex >> 8) & 0xFF) / 255.0,
                                      (hex & 0xFF) / 255.0, alpha);
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    constexpr double kQuarter = std::numbers::pi / 2;
    // Without a new sub-path, cairo would draw a line from the current point to the first arc.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kQuarter, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kQuarter);
    cairo_arc(cr, x + r, y + h - r, r, kQuarter, 2 * kQuarter);
    cairo_arc(cr, x + r, y + r, r, 2 * kQuarter, 3 * kQuarter);
    cairo_close_path(cr);
}

void glow(cairo_t* cr, double x, double y, double radius, unsigned hex, double alpha) {
    cairo_pattern_t* p = cairo_pattern_create_radial(x, y, 0, x, y, radius);
    stop(p, 0, hex, alpha);
    stop(p, 0.4, hex, alpha * 0.35);
    stop(p, 1, hex, 0);
    cairo_set_source(cr, p);
    cairo_arc(cr, x, y, radius, 0, 2 * std::numbers::pi);
    cairo_fill(cr);
    // The context holds its own reference to the pattern, so this only drops ours.
    cairo_pattern_destroy(p);
}

void starPath(cairo_t* cr, double x, double y, double outer, double inner, double turn) {
    for (int i = 0; i < 10; ++i) {
        // The ten points lie 36 degrees apart, outer and inner in turn. As y grows downwards, the
        // quarter turn taken off puts the first tip straight up.
        const double a = turn - std::numbers::pi / 2 + i * std::numbers::pi / 5;
        const double r = i % 2 ? inner : outer;
        if (i == 0) {
            cairo_move_to(cr, x + r * std::cos(a), y + r * std::sin(a));
        } else {
            cairo_line_to(cr, x + r * std::cos(a), y + r * std::sin(a));
        }
    }
    cairo_close_path(cr);
}

void firTiers(cairo_t* cr, double x, std::initializer_list<FirTier> tiers, unsigned dark, unsigned light) {
    for (const FirTier& t : tiers) {
        cairo_pattern_t* p = cairo_pattern_create_linear(x - t.halfWidth, 0, x + t.halfWidth, 0);
        stop(p, 0, dark);
        stop(p, 1, light);
        cairo_move_to(cr, x, t.apex);
        cairo_line_to(cr, x + t.halfWidth, t.base);
        cairo_line_to(cr, x - t.halfWidth, t.base);
        cairo_close_path(cr);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    }
}

}  // namespace artgen
