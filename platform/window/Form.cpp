#include "platform/Form.h"

#include <algorithm>

#include "EventLoopSide.h"
#include "FormNative.h"
#include "SdlSurface.h"
#include "WindowShape.h"
#include "X11Desktop.h"
#include "X11Icon.h"
#include "X11Picture.h"

namespace yb {

namespace {

// Asked by SDL when the left button goes down. On X the press reaches the
// program, which hands a move to the window manager only once the mouse
// moves with the button held: a tap stays a click. Elsewhere SDL's hit
// test is the only way to move a window, and it takes the press.
SDL_HitTestResult HitTest(SDL_Window* window, const SDL_Point* at, void* data) {
    auto* form = static_cast<TForm*>(data);
    if (!OnX11(window) && EventLoopSide::PressStartsMove(*form, at->x, at->y)) {
        return SDL_HITTEST_DRAGGABLE;
    }
    return SDL_HITTEST_NORMAL;
}

// How long a window manager may take to map the window before it is asked
// again (ms).
constexpr uint64_t kMapAskAgainMs = 1000;

// At most this many separate areas wait for the screen; past it they merge.
constexpr size_t kMaxDirty = 8;

void AddArea(std::vector<TRect>& areas, const TRect& area) {
    for (TRect& d : areas) {
        if (!d.Intersect(area).Empty() || d.Union(area) == d) {
            d = d.Union(area);
            return;
        }
    }
    if (areas.size() == kMaxDirty) {
        areas.back() = areas.back().Union(area);
    } else {
        areas.push_back(area);
    }
}

}  // namespace

TForm::TForm(int left, int top, int clientWidth, int clientHeight)
    : width_(clientWidth), height_(clientHeight), native_(std::make_unique<Native>()) {
    PreferVisualWithAlpha();
    native_->window =
        SDL_CreateWindow("", left, top, clientWidth, clientHeight, SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS);
    if (native_->window == nullptr) {
        throw Exception(SDL_GetError());
    }
    SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, clientWidth, clientHeight, 32, kPixelFormat);
    if (canvas == nullptr) {
        throw Exception(SDL_GetError());
    }
    native_->canvas = std::make_unique<Surface>(canvas);
    SDL_FillRect(canvas, nullptr, 0);
    SDL_SetSurfaceBlendMode(canvas, SDL_BLENDMODE_NONE);
    SDL_SetWindowHitTest(native_->window, HitTest, this);
    native_->picture = X11Picture::For(native_->window);
}

TForm::~TForm() {
    // Components go first, the newest first, while the window still exists.
    while (!components_.empty()) {
        components_.pop_back();
    }
}

void TForm::Adopt(std::unique_ptr<TComponent> component) {
    if (auto* control = dynamic_cast<TControl*>(component.get())) {
        controls_.push_back(control);
    }
    components_.push_back(std::move(component));
}

void TForm::SetWindowTitle(const std::string& title) { SDL_SetWindowTitle(native_->window, title.c_str()); }

void TForm::SetIcon(std::span<const std::span<const unsigned char>> bmps) {
    std::vector<std::unique_ptr<TBitmap>> icons;
    std::vector<SDL_Surface*> surfaces;
    for (const std::span<const unsigned char> bmp : bmps) {
        icons.push_back(std::make_unique<TBitmap>());
        icons.back()->LoadFromMemory(bmp);
        if (!icons.back()->Empty()) {
            surfaces.push_back(EventLoopSide::SurfaceOf(*icons.back())->sdl);
        }
    }
    if (!surfaces.empty() && !SetX11Icons(native_->window, surfaces)) {
        SDL_SetWindowIcon(native_->window, surfaces.front());
    }
}

void TForm::Show() {
    if (OnShow) {
        OnShow(this);
    }
    // On X the server holds the picture before the window is mapped.
    if (native_->picture) {
        Invalidate(TRect{0, 0, width_, height_});
        Present();
    }
    // SDL would wait for the window manager to map the window, for good if
    // one starting beside the program lost the request. The program asks,
    // goes on, and looks again from its event loop.
    AskToMap(native_->window);
    native_->mapPending = true;
    native_->mapAskedAt = SDL_GetTicks64();
    FollowMap();
    Invalidate(TRect{0, 0, width_, height_});
    Present();
}

bool TForm::FollowMap() {
    Native& n = *native_;
    if (!n.mapPending || closed_) {
        return false;
    }
    if (WindowMapped(n.window)) {
        n.mapPending = false;
        // Mapped, so SDL only takes note (and, with no window manager,
        // gives the window the focus).
        SDL_ShowWindow(n.window);
        return false;
    }
    const uint64_t now = SDL_GetTicks64();
    if (now - n.mapAskedAt >= kMapAskAgainMs) {
        AskToMap(n.window);
        n.mapAskedAt = now;
    }
    return true;
}

void TForm::BringToFront() { SDL_RaiseWindow(native_->window); }

void TForm::Close() {
    if (closed_) {
        return;
    }
    TCloseAction action = TCloseAction::caFree;
    if (OnClose) {
        OnClose(this, action);
    }
    if (action == TCloseAction::caNone) {
        return;
    }
    closed_ = true;
    SDL_HideWindow(native_->window);
}

bool TForm::SetColorKey(TColor key) {
    keyColor_ = key;
    shape_ = WindowShape::For(native_->window, key);
    if (!shape_) {
        return false;
    }
    if (native_->picture) {
        native_->picture->SetKey(key, false);
    }
    shape_->Reset(native_->canvas->sdl);
    FollowCompositor(true);
    return true;
}

// Called on a move of the mouse with the left button held since the press.
// A window manager that moves windows takes over from where the button went
// down, so the window moves by exactly the drag; without one the window
// follows the mouse by itself.
void TForm::StartMove() {
    Native& n = *native_;
    if (n.selfMoving || n.managerMoving) {
        return;
    }
    if (!WindowManagerMovesWindows(n.window)) {
        n.selfMoving = true;
        return;
    }
    AskWindowManagerToMove(n.window, n.pressScreenX, n.pressScreenY);
    n.managerMoving = true;
}

TRect TForm::ScreenBounds() const {
    int x = 0;
    int y = 0;
    SDL_GetWindowPosition(native_->window, &x, &y);
    return TRect{x, y, width_, height_};
}

Surface& TForm::Canvas() const { return *native_->canvas; }

void TForm::Invalidate(const TRect& area) {
    const TRect clipped = area.Intersect(TRect{0, 0, width_, height_});
    if (clipped.Empty()) {
        return;
    }
    for (TControl* c : controls_) {
        if (c->Visible() && !c->BoundsRect().Intersect(clipped).Empty()) {
            EventLoopSide::PaintOn(*c, Canvas(), clipped);
        }
    }
    MarkDirty(clipped);
}

void TForm::DrawOnCanvas(const TRect& clip, int x, int y, const TBitmap& bitmap, bool shapeMayChange) {
    const TRect area = clip.Intersect(TRect{0, 0, width_, height_});
    if (area.Empty() || bitmap.Empty()) {
        return;
    }
    const SDL_Rect from{0, 0, bitmap.Width(), bitmap.Height()};
    BlitKeyed(EventLoopSide::SurfaceOf(bitmap)->sdl, from, Canvas().sdl, x, y, ToSdl(area), bitmap.Transparent(),
              bitmap.TransparentColor());
    MarkDirty(area, shapeMayChange);
}

void TForm::MarkDirty(const TRect& area, bool shapeMayChange) {
    AddArea(dirty_, area);
    if (shapeMayChange) {
        AddArea(reshape_, area);
    }
}

void TForm::Present() {
    if (native_->picture) {
        PresentOnX();
    } else {
        PresentWithSdl();
    }
}

// No key-coloured pixel goes to the window, so no frame can show one: the
// pixels go out first, then the shape follows them. The server repaints
// what joins the shape from the window's background, which already holds
// the new pixels; what leaves it shows the last picture there until then.
void TForm::PresentOnX() {
    FollowCompositor(false);
    if (dirty_.empty()) {
        return;
    }
    pixelsSent_ += native_->picture->Put(native_->canvas->sdl, dirty_, reshape_);
    if (shape_ && !reshape_.empty()) {
        shape_->Update(native_->canvas->sdl, reshape_);
    }
    native_->picture->Flush();
    dirty_.clear();
    reshape_.clear();
}

void TForm::FollowCompositor(bool now) {
    X11Picture* picture = native_->picture.get();
    if (!shape_ || picture == nullptr || !picture->HasAlpha()) {
        return;
    }
    const uint64_t at = SDL_GetTicks64();
    if (!now && at - compositorSeenAt_ < 1000) {
        return;
    }
    compositorSeenAt_ = at;
    const bool byAlpha = picture->CompositorRuns();
    if (!now && byAlpha == byAlpha_) {
        return;
    }
    byAlpha_ = byAlpha;
    // Coming to alpha, the pixels go first and the shape after; going to
    // the shape, the other way round: the key never shows between.
    if (!byAlpha) {
        shape_->CarryIn(true);
    }
    picture->SetKey(keyColor_, byAlpha);
    picture->PutAll(native_->canvas->sdl);
    if (byAlpha) {
        shape_->CarryIn(false);
    }
    picture->Flush();
}

void TForm::PresentWithSdl() {
    if (dirty_.empty()) {
        return;
    }
    SDL_Surface* screen = SDL_GetWindowSurface(native_->window);
    if (screen != nullptr) {
        SDL_Rect rects[kMaxDirty];
        int count = 0;
        for (const TRect& d : dirty_) {
            SDL_Rect r = ToSdl(d);
            SDL_Rect to = r;
            SDL_BlitSurface(native_->canvas->sdl, &r, screen, &to);
            rects[count++] = r;
        }
        SDL_UpdateWindowSurfaceRects(native_->window, rects, count);
    }
    if (shape_ && !reshape_.empty()) {
        shape_->Update(native_->canvas->sdl, reshape_);
    }
    dirty_.clear();
    reshape_.clear();
}

void TForm::ShowComposed() {
    if (native_->picture) {
        return;  // the server repaints from the window's background
    }
    SDL_Surface* screen = SDL_GetWindowSurface(native_->window);
    if (screen == nullptr) {
        return;
    }
    SDL_Rect all{0, 0, width_, height_};
    SDL_BlitSurface(native_->canvas->sdl, &all, screen, &all);
    SDL_UpdateWindowSurface(native_->window);
}

int TForm::ShapeSends() const { return shape_ ? shape_->Sends() : 0; }

int64_t TForm::ShapeBytesSent() const { return shape_ ? shape_->BytesSent() : 0; }

bool TForm::ShapeHolds(int x, int y) const {
    if (!shape_) {
        return TRect{0, 0, width_, height_}.Contains(x, y);
    }
    return shape_->Holds(x, y);
}

TColor TForm::PixelAt(int x, int y) const { return ReadPixel(native_->canvas->sdl, x, y); }

TControl* TForm::ControlAt(int x, int y) const {
    for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
        if ((*it)->Visible() && (*it)->BoundsRect().Contains(x, y)) {
            return *it;
        }
    }
    return nullptr;
}

void TForm::MouseMoved(int x, int y, TShiftState shift) {
    if (native_->selfMoving) {
        FollowMouse();
        return;
    }
    // While the left button is down, moves go to the control it went down
    // on, wherever the mouse is now.
    TControl* c = (shift & ssLeft) != 0 && pressed_ != nullptr ? pressed_ : ControlAt(x, y);
    if (c != nullptr && c->OnMouseMove) {
        c->OnMouseMove(c, shift, x - c->Left(), y - c->Top());
    }
}

bool TForm::FollowMouse() {
    Native& n = *native_;
    if (n.managerMoving) {
        return FollowManagerMove();
    }
    if (!n.selfMoving) {
        return false;
    }
    int mouseX = 0;
    int mouseY = 0;
    if (!PointerOnScreen(n.window, mouseX, mouseY)) {
        n.selfMoving = false;
        return false;
    }
    SDL_SetWindowPosition(n.window, n.pressLeft + mouseX - n.pressScreenX, n.pressTop + mouseY - n.pressScreenY);
    return true;
}

// A move handed to the window manager lasts while the left button is held.
// Once it is up, whether the window manager took the move and ended it, or
// took it only after the release (and would now wait for another press),
// the move is called off: the window manager ignores that for a move it
// has ended. SDL saw neither the release nor the window move under the
// mouse, so it is told where the mouse now is on the window and, where it
// still takes the button as held, that it came up.
bool TForm::FollowManagerMove() {
    Native& n = *native_;
    int mouseX = 0;
    int mouseY = 0;
    if (PointerOnScreen(n.window, mouseX, mouseY)) {
        return true;
    }
    EndManagerMove();
    int left = 0;
    int top = 0;
    if (WindowOnScreen(n.window, left, top)) {
        n.releaseHandedBack = (SDL_GetMouseState(nullptr, nullptr) & SDL_BUTTON_LMASK) != 0;
        HandBackPointer(n.window, mouseX - left, mouseY - top, n.releaseHandedBack);
    }
    return false;
}

void TForm::EndManagerMove() {
    native_->managerMoving = false;
    pressed_ = nullptr;
    CancelWindowManagerMove(native_->window);
}

void TForm::MouseDown(int x, int y) {
    pressed_ = ControlAt(x, y);
    Native& n = *native_;
    n.selfMoving = false;
    n.releaseHandedBack = false;
    n.pressX = x;
    n.pressY = y;
    if (!WindowOnScreen(n.window, n.pressLeft, n.pressTop)) {
        SDL_GetWindowPosition(n.window, &n.pressLeft, &n.pressTop);
    }
    n.pressScreenX = n.pressLeft + x;
    n.pressScreenY = n.pressTop + y;
}

void TForm::MouseUp(int x, int y) {
    Native& n = *native_;
    if (n.managerMoving) {
        EndManagerMove();
        return;
    }
    if (n.releaseHandedBack) {
        n.releaseHandedBack = false;
        pressed_ = nullptr;
        return;
    }
    if (n.selfMoving) {
        FollowMouse();
        n.selfMoving = false;
    }
    TControl* pressed = pressed_;
    pressed_ = nullptr;
    if (pressed != nullptr && pressed->Visible() && pressed->BoundsRect().Contains(x, y) && pressed->OnClick) {
        pressed->OnClick(pressed);
    }
}

void TForm::KeyDown(TKey key, TShiftState shift) {
    if (OnKeyDown && !closed_) {
        OnKeyDown(this, key, shift);
    }
}

bool TForm::PressStartsMove(int x, int y) const {
    const TControl* c = ControlAt(x, y);
    return c != nullptr && c->DragsWindow;
}

}  // namespace yb
