/*
 * Works out overlaps and joins of rectangles, and loads, sizes, fills, copies and reads bitmaps
 * held in SDL surfaces. Copies between bitmaps go through BlitKeyed, which does the clipping and
 * the colour key. A bitmap without a surface is empty: it measures 0 by 0, drawing to or from it
 * does nothing, and its pixels read as black. Loading and sizing put the new surface in place only
 * once it exists, so where SDL fails the old picture stays.
 */
#include <algorithm>

#include "SdlSurface.h"

namespace yb {

TRect TRect::Intersect(const TRect& o) const {
    const int l = std::max(left, o.left);
    const int t = std::max(top, o.top);
    const int r = std::min(Right(), o.Right());
    const int b = std::min(Bottom(), o.Bottom());
    // Areas that only touch share no pixel: spans 0 to 10 and 10 to 20 give l and r both 10.
    if (r <= l || b <= t) {
        return {};
    }
    return {l, t, r - l, b - t};
}

TRect TRect::Union(const TRect& o) const {
    // An empty area must not count, or its corner would stretch the result.
    if (Empty()) {
        return o;
    }
    if (o.Empty()) {
        return *this;
    }
    const int l = std::min(left, o.left);
    const int t = std::min(top, o.top);
    return {l, t, std::max(Right(), o.Right()) - l, std::max(Bottom(), o.Bottom()) - t};
}

TColor ReadPixel(const SDL_Surface* s, int x, int y) {
    if (s == nullptr || x < 0 || y < 0 || x >= s->w || y >= s->h) {
        return clBlack;
    }
    // Rows are pitch bytes apart, which may be more than the width needs.
    const auto* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
    Uint32 value = 0;
    SDL_memcpy(&value, row + x * s->format->BytesPerPixel, s->format->BytesPerPixel);
    TColor c;
    SDL_GetRGB(value, s->format, &c.r, &c.g, &c.b);
    return c;
}

void BlitKeyed(SDL_Surface* source, SDL_Rect from, SDL_Surface* target, int x, int y, const SDL_Rect& clip, bool keyed,
               TColor key) {
    // Leave out whatever of `from` lies outside the source.
    SDL_Rect bounds{0, 0, source->w, source->h};
    SDL_Rect inside;
    if (!SDL_IntersectRect(&from, &bounds, &inside)) {
        return;
    }
    // What was cut off the left or top moves the target too: with from.x -3 and x 10, inside.x is
    // 0 and the copy starts at 13.
    x += inside.x - from.x;
    y += inside.y - from.y;
    if (keyed) {
        SDL_SetColorKey(source, SDL_TRUE, MapColor(source, key));
    } else {
        // The key stays on the source surface between calls, so a plain copy has to clear it.
        SDL_SetColorKey(source, SDL_FALSE, 0);
    }
    SDL_SetClipRect(target, &clip);
    SDL_Rect to{x, y, inside.w, inside.h};
    SDL_BlitSurface(source, &inside, target, &to);
    SDL_SetClipRect(target, nullptr);
}

TBitmap::TBitmap() = default;
TBitmap::~TBitmap() = default;

void TBitmap::LoadFromMemory(std::span<const unsigned char> bytes) {
    if (bytes.empty()) {
        surface_.reset();
        return;
    }
    if (bytes.size() < 2 || bytes[0] != 'B' || bytes[1] != 'M') {
        throw Exception("Bitmap image is not valid");
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // The 1 has SDL close the stream, also when decoding fails.
    SDL_Surface* decoded = SDL_LoadBMP_RW(rw, 1);
    if (decoded == nullptr) {
        throw Exception("Bitmap image is not valid");
    }
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(decoded, kPixelFormat, 0);
    SDL_FreeSurface(decoded);
    if (converted == nullptr) {
        throw Exception("Bitmap image is not valid");
    }
    surface_ = std::make_unique<Surface>(converted);
}

void TBitmap::SetSize(int width, int height) {
    if (width <= 0 || height <= 0) {
        surface_.reset();
        return;
    }
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, kPixelFormat);
    if (s == nullptr) {
        throw Exception(SDL_GetError());
    }
    surface_ = std::make_unique<Surface>(s);
}

int TBitmap::Width() const { return surface_ ? surface_->sdl->w : 0; }
int TBitmap::Height() const { return surface_ ? surface_->sdl->h : 0; }

// Only stored here; Draw passes it on at the next copy.
void TBitmap::SetTransparent(bool on) { transparent_ = on; }
void TBitmap::SetTransparentColor(TColor color) { transparentColor_ = color; }

void TBitmap::FillRect(const TRect& area, TColor color) {
    if (!surface_) {
        return;
    }
    const SDL_Rect r = ToSdl(area);
    SDL_FillRect(surface_->sdl, &r, MapColor(surface_->sdl, color));
}

void TBitmap::CopyRect(const TRect& to, const TBitmap& source, const TRect& from) {
    if (!surface_ || !source.surface_) {
        return;
    }
    // Nothing is scaled: the smaller size wins, so 30 pixels into 20 copies the first 20.
    const SDL_Rect clip =
        ToSdl(TRect{to.left, to.top, std::min(to.width, from.width), std::min(to.height, from.height)});
    // Unlike Draw, this copies pixels of the source's transparent colour as well.
    BlitKeyed(source.surface_->sdl, ToSdl(from), surface_->sdl, to.left, to.top, clip, false, {});
}

void TBitmap::Draw(int x, int y, const TBitmap& source) {
    if (!surface_ || !source.surface_) {
        return;
    }
    const SDL_Rect all{0, 0, surface_->sdl->w, surface_->sdl->h};
    const SDL_Rect from{0, 0, source.Width(), source.Height()};
    BlitKeyed(source.surface_->sdl, from, surface_->sdl, x, y, all, source.transparent_, source.transparentColor_);
}

TColor TBitmap::Pixel(int x, int y) const { return surface_ ? ReadPixel(surface_->sdl, x, y) : clBlack; }

}  // namespace yb
