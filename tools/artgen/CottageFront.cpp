/*
 * Paints the parts of the cabin that sit on its front wall, and the light that falls on the snow
 * before it. There are two entry points because they belong to different moments:
 * paintCottageLight has to run before the walls and the snow bank, which cover part of the glow,
 * and paintCottageFront after the walls, which would otherwise hide it. Within the front, the
 * wreath follows the door it hangs on. Sizes and places are mostly literal numbers that suit the
 * cabin constants.
 */
#include "tools/artgen/CottageParts.h"
#include "tools/artgen/Paint.h"

#include <numbers>

namespace artgen {
namespace {

constexpr double kTau = 2 * std::numbers::pi;

void window(cairo_t* cr, double x, double y) {
    const double w = 24;
    const double h = 22;
    glow(cr, x + w / 2, y + h / 2, 30, 0xffb24a, 0.35);
    color(cr, 0x1e120a);
    cairo_rectangle(cr, x - 2, y - 2, w + 4, h + 4);
    cairo_fill(cr);
    // The inner circle is at 70% of the height, near the candle, so the pane is brightest low down
    // and turns orange towards the corners.
    cairo_pattern_t* p = cairo_pattern_create_radial(x + w / 2, y + h * 0.7, 2, x + w / 2, y + h / 2, w * 0.75);
    stop(p, 0, 0xfff3c0);
    stop(p, 0.6, 0xffc35e);
    stop(p, 1, 0xe0782a);
    cairo_set_source(cr, p);
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    // A candle on the sill inside.
    color(cr, 0xfff8e8);
    cairo_rectangle(cr, x + w / 2 - 1.5, y + h - 8, 3, 7);
    cairo_fill(cr);
    color(cr, 0xffffff);
    cairo_arc(cr, x + w / 2, y + h - 10, 1.4, 0, kTau);
    cairo_fill(cr);
    color(cr, 0x3a2214);
    // The crossbars come after the candle, which places it behind them, inside the room.
    cairo_rectangle(cr, x + w / 2 - 1, y, 2, h);
    cairo_rectangle(cr, x, y + h / 2 - 1, w, 2);
    cairo_fill(cr);
    // Shutters are 9 wide and touch the frame, which extends 2 beyond the pane: the left one
    // covers x - 11 to x - 2, the right one starts at x + w + 2.
    for (double side : {x - 11.0, x + w + 2.0}) {
        color(cr, 0x7a1c22);
        cairo_rectangle(cr, side, y - 2, 9, h + 4);
        cairo_fill(cr);
        color(cr, 0x4a0c12);
        cairo_rectangle(cr, side + 2, y + 2, 5, h / 2 - 3);
        cairo_rectangle(cr, side + 2, y + h / 2 + 1, 5, h / 2 - 3);
        cairo_fill(cr);
    }
    color(cr, 0xf4f8ff);
    // Snow on the sill, painted last because it overlaps the frame and the inner 2 pixels of both
    // shutters.
    roundedRect(cr, x - 4, y + h + 1, w + 8, 4, 2);
    cairo_fill(cr);
}

void door(cairo_t* cr) {
    const double x = kCabinPeakX - 11;
    const double top = 516;
    color(cr, 0x1e120a);
    cairo_rectangle(cr, x - 2, top - 2, 26, kCabinGround - top + 2);
    cairo_fill(cr);
    color(cr, 0x5a3420);
    cairo_rectangle(cr, x, top, 22, kCabinGround - top);
    cairo_fill(cr);
    // Seams at 532.5, 538 and 543.5 divide the 22-pixel door into four planks; the next step, 549,
    // is the door's edge and ends the loop.
    for (double px = x + 5.5; px < x + 22; px += 5.5) {
        color(cr, 0x2e1a0e);
        cairo_rectangle(cr, px, top, 1, kCabinGround - top);
        cairo_fill(cr);
    }
}

// A wreath with berries and a red bow.
void wreath(cairo_t* cr) {
    color(cr, 0x1f6a34);
    cairo_set_line_width(cr, 3.2);
    cairo_arc(cr, kCabinPeakX, 530, 5.5, 0, kTau);
    cairo_stroke(cr);
    // Offsets from the wreath's centre. They lie 5 to 5.4 away, within the ring, which spans 3.9
    // to 7.1.
    const double berries[][2] = {{-4, -3}, {4, -3}, {-5, 2}, {5, 2}};
    for (const auto& b : berries) {
        color(cr, 0xe02a30);
        cairo_arc(cr, kCabinPeakX + b[0], 530 + b[1], 1, 0, kTau);
        cairo_fill(cr);
    }
    color(cr, 0xd01e28);
    cairo_move_to(cr, kCabinPeakX, 536);
    cairo_line_to(cr, kCabinPeakX - 4, 533);
    cairo_line_to(cr, kCabinPeakX - 4, 539);
    cairo_close_path(cr);
    cairo_move_to(cr, kCabinPeakX, 536);
    cairo_line_to(cr, kCabinPeakX + 4, 533);
    cairo_line_to(cr, kCabinPeakX + 4, 539);
    cairo_close_path(cr);
    cairo_fill(cr);
}

void porchLantern(cairo_t* cr) {
    glow(cr, 560, 522, 18, 0xffc05a, 0.6);
    color(cr, 0x1e120a);
    cairo_rectangle(cr, 556, 516, 8, 11);
    cairo_fill(cr);
    color(cr, 0xffe08a);
    cairo_rectangle(cr, 557.5, 518, 5, 7);
    cairo_fill(cr);
}

}  // namespace

void paintCottageLight(cairo_t* cr) {
    const double spills[][2] = {{492, 578}, {584, 578}, {538, 574}};
    for (const auto& s : spills) {
        cairo_save(cr);
        cairo_translate(cr, s[0], s[1]);
        // Stretches the round glow into a flat pool, 41.6 to either side and 16 up and down. The
        // restore undoes it before the next pool, since translations and scales would otherwise
        // add up.
        cairo_scale(cr, 2.6, 1);
        glow(cr, 0, 0, 16, 0xffb95a, 0.45);
        cairo_restore(cr);
    }
}

void paintCottageFront(cairo_t* cr) {
    window(cr, 483, 512);
    window(cr, 569, 512);
    door(cr);
    wreath(cr);
    // The lantern spans x = 556 to 564 and overlaps the left shutter of the right window, so it
    // has to come after the windows.
    porchLantern(cr);
}

}  // namespace artgen
