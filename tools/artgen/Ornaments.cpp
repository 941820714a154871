#include "tools/artgen/Artwork.h"
#include "tools/artgen/Layout.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace artgen {
namespace {

// Mixes `amount` (0..1) of a cool white into the pixel.
void brighten(Image& image, int x, int y, double amount) {
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height() || amount <= 0.05) {
        return;
    }
    Rgb& p = image.at(x, y);
    const auto mix = [amount](std::uint8_t from, int to) {
        return static_cast<std::uint8_t>(std::lround(from + (to - from) * std::min(1.0, amount)));
    };
    p = {mix(p.r, 255), mix(p.g, 252), mix(p.b, 240)};
}

// A four-pointed glint: long arms along the axes, short ones on the diagonals.
void glint(Image& image, int cx, int cy, int arm) {
    brighten(image, cx, cy, 1.0);
    for (int d = 1; d <= arm; ++d) {
        const double along = std::pow(1.0 - static_cast<double>(d) / (arm + 1), 0.8);
        brighten(image, cx - d, cy, along);
        brighten(image, cx + d, cy, along);
        brighten(image, cx, cy - d, along);
        brighten(image, cx, cy + d, along);
    }
    for (int d = 1; d <= arm / 3; ++d) {
        const double diagonal = 0.75 * (1.0 - static_cast<double>(d) / (arm / 3 + 1));
        brighten(image, cx - d, cy - d, diagonal);
        brighten(image, cx + d, cy - d, diagonal);
        brighten(image, cx - d, cy + d, diagonal);
        brighten(image, cx + d, cy + d, diagonal);
    }
}

}  // namespace

Image sparkleOrnament(const Image& background, int ornament) {
    if (ornament < 0 || ornament > 2) {
        throw std::runtime_error("there are three ornaments");
    }
    const Rect& k = kOrnaments[ornament];
    Image out = background.crop(k.x, k.y, k.w, k.h);
    // The glint sits on the bauble's highlight, up and left of its centre.
    const double r = k.w / 2.0 - 1.5;
    const double cx = k.w / 2.0 - 0.5 - r * 0.38;
    const double cy = k.h - r - 2 - r * 0.42;
    glint(out, static_cast<int>(std::lround(cx)), static_cast<int>(std::lround(cy)), static_cast<int>(r));
    return out;
}

}  // namespace artgen
