#include "assets/SpriteLoader.h"

#include "assets/Resources.h"

namespace yb {

std::unique_ptr<TBitmap> LoadResourceBitmap(const char* name) {
    auto bitmap = std::make_unique<TBitmap>();
    // The bitmap decodes straight from the resource's memory: no stream
    // copy is needed, as the block stays valid for the whole run.
    bitmap->LoadFromMemory(FindResource(name));
    bitmap->SetTransparent(true);
    bitmap->SetTransparentColor(bitmap->Pixel(0, 0));
    return bitmap;
}

}  // namespace yb
