#include "tools/artgen/Layout.h"
#include "tools/artgen/Paint.h"
#include "tools/artgen/Scene.h"

namespace artgen {

Image paintBackground() {
    Canvas canvas(kWindowW, kWindowH);
    cairo_t* cr = canvas.cr();
    cairo_save(cr);
    cairo_rectangle(cr, kFrameLeft, kSceneTop, kFrameRight - kFrameLeft, kSceneBottom - kSceneTop + 1);
    cairo_clip(cr);
    const auto painters = {paintSky,  paintLand, paintCottage,  paintYard,
                           paintSled, paintTree, paintSnowfall, paintPanel};
    for (auto* painter : painters) {
        // Each painter starts from a fresh state: no line width, cap or clip leaks into the next.
        cairo_save(cr);
        painter(cr);
        cairo_restore(cr);
    }
    cairo_restore(cr);
    paintChrome(cr);
    Image image = canvas.image();
    paintBand(image);
    avoidKey(image, kBandH, kWindowH - 1);
    return image;
}

}  // namespace artgen
