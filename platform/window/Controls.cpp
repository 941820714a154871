/*
 * Holds what a form's controls show and draws it when asked. Setters store the new state and pass
 * the touched area to the form through Repaint; the PaintOn methods later draw only the part of
 * that area inside the control's bounds. Labels get their fonts from one cache kept with the
 * owner's native window data, for measuring as well as drawing.
 */
#include "platform/Controls.h"

#include <SDL_ttf.h>

#include <utility>

#include "EventLoopSide.h"
#include "FormNative.h"
#include "SdlSurface.h"
#include "platform/Form.h"

namespace yb {

FontCache::~FontCache() {
    // A window that outlives the font engine has nothing left to close.
    if (TTF_WasInit() == 0) {
        return;
    }
    // Entries can be null, because For also records fonts that failed to open.
    for (auto& [key, font] : open_) {
        if (font != nullptr) {
            TTF_CloseFont(font);
        }
    }
}

TTF_Font* FontCache::For(const TFont& font) {
    // The face counts by its address, not its contents, and SDL reads the bytes in place: they
    // must stay put and unchanged while the cache lives.
    const auto key = std::make_pair(static_cast<const void*>(font.face.data()), font.pixelHeight);
    auto found = open_.find(key);
    if (found != open_.end()) {
        return found->second;
    }
    TTF_Font* opened = nullptr;
    if (!font.face.empty() && TTF_WasInit() != 0) {
        SDL_RWops* rw = SDL_RWFromConstMem(font.face.data(), static_cast<int>(font.face.size()));
        // At the library's 72 dpi a size in points is the em height in pixels.
        opened = TTF_OpenFontRW(rw, 1, font.pixelHeight);
    }
    // A failure is stored too, so later calls with this key return null without another try.
    open_.emplace(key, opened);
    return opened;
}

TControl::TControl(TForm& owner) : owner_(owner) {}

void TControl::SetBounds(int left, int top, int width, int height) {
    const TRect before = bounds_;
    bounds_ = TRect{left, top, width, height};
    // The union takes in the place the control left as well as its new one; otherwise its old
    // picture would stay behind.
    Repaint(before.Union(bounds_));
}

void TControl::SetVisible(bool visible) {
    if (visible_ == visible) {
        return;
    }
    visible_ = visible;
    Repaint(bounds_);
}

void TControl::Repaint(const TRect& area) { owner_.Invalidate(area); }

void TImage::LoadPicture(std::span<const unsigned char> bmp) {
    picture_.LoadFromMemory(bmp);
    if (AutoSize) {
        SetBounds(Left(), Top(), picture_.Width(), picture_.Height());
    } else {
        Repaint(BoundsRect());
    }
}

void TImage::PaintOn(Surface& target, const TRect& area) {
    if (picture_.Empty()) {
        return;
    }
    const TRect clip = area.Intersect(BoundsRect());
    if (clip.Empty()) {
        return;
    }
    const SDL_Rect from{0, 0, picture_.Width(), picture_.Height()};
    BlitKeyed(EventLoopSide::SurfaceOf(picture_)->sdl, from, target.sdl, Left(), Top(), ToSdl(clip), false, {});
}

TLabel::TLabel(TForm& owner) : TControl(owner) {}
TLabel::~TLabel() = default;

const Surface* TLabel::RenderedText() {
    const bool same = rendered_.text && rendered_.caption == caption_ &&
                      rendered_.font.face.data() == Font.face.data() &&
                      rendered_.font.pixelHeight == Font.pixelHeight && rendered_.font.color == Font.color;
    if (same) {
        return rendered_.text.get();
    }
    // Dropped before the new attempt, so a failure leaves no outdated text and the next call tries
    // again.
    rendered_.text.reset();
    TTF_Font* f = EventLoopSide::Native(Owner()).fonts.For(Font);
    if (f == nullptr || caption_.empty()) {
        return nullptr;
    }
    const SDL_Color ink{Font.color.r, Font.color.g, Font.color.b, 255};
    SDL_Surface* text = TTF_RenderUTF8_Blended(f, caption_.c_str(), ink);
    if (text == nullptr) {
        return nullptr;
    }
    SDL_SetSurfaceBlendMode(text, SDL_BLENDMODE_BLEND);
    rendered_ = Rendered{std::make_unique<Surface>(text), caption_, Font};
    return rendered_.text.get();
}

void TLabel::SetCaption(const std::string& text) {
    caption_ = text;
    if (AutoSize) {
        int w = 0;
        int h = 0;
        if (TTF_Font* f = EventLoopSide::Native(Owner()).fonts.For(Font)) {
            TTF_SizeUTF8(f, caption_.c_str(), &w, &h);
            // The font's line height replaces the measured one, so even an empty caption keeps a
            // full line, with width 0.
            h = TTF_FontHeight(f);
        }
        SetBounds(Left(), Top(), w, h);
    } else {
        Repaint(BoundsRect());
    }
}

void TLabel::SetFontColor(TColor color) {
    Font.color = color;
    Repaint(BoundsRect());
}

void TLabel::PaintOn(Surface& target, const TRect& area) {
    const TRect clip = area.Intersect(BoundsRect());
    if (clip.Empty()) {
        return;
    }
    const Surface* rendered = RenderedText();
    if (rendered == nullptr) {
        return;
    }
    SDL_Surface* text = rendered->sdl;
    // Not null here: RenderedText gave a text only because this same cache entry had opened.
    TTF_Font* f = EventLoopSide::Native(Owner()).fonts.For(Font);
    int x = Left();
    int y = Top();
    if (Alignment == TAlignment::Center) {
        // A 60-pixel text in a 100-pixel label starts 20 in; a 140-pixel one starts 20 before the
        // left edge, and the clip cuts both ends.
        x += (Width() - text->w) / 2;
        y += (Height() - TTF_FontHeight(f)) / 2;
    }
    const SDL_Rect sdlClip = ToSdl(clip);
    SDL_SetClipRect(target.sdl, &sdlClip);
    SDL_Rect to{x, y, text->w, text->h};
    SDL_BlitSurface(text, nullptr, target.sdl, &to);
    // The target is shared, so a clip left set would cut off whatever is drawn next.
    SDL_SetClipRect(target.sdl, nullptr);
}

void TPaintBox::Draw(int x, int y, const TBitmap& bitmap) {
    if (bitmap.Empty() || !Visible()) {
        return;
    }
    // Nothing is stored: a drawing made while the box is hidden is lost.
    Owner().DrawOnCanvas(BoundsRect(), Left() + x, Top() + y, bitmap, !KeepsShape);
}

}  // namespace yb
