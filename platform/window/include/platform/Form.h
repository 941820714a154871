// A top-level window without border or caption, with its stack of controls.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Controls.h"
#include "platform/Graphics.h"

namespace yb {

class WindowShape;

class TTimer;

enum class TCloseAction { caNone, caHide, caFree };
using TCloseEvent = std::function<void(TObject* sender, TCloseAction& action)>;

class TForm : public TComponent {
public:
    // Creates the native window, hidden, at a screen position.
    TForm(int left, int top, int clientWidth, int clientHeight);
    ~TForm() override;

    int ClientWidth() const { return width_; }
    int ClientHeight() const { return height_; }

    void SetWindowTitle(const std::string& title);
    // The window's icon at several sizes, each a BMP file in memory; the
    // desktop takes the size it shows. Where only one size can be given,
    // the first.
    void SetIcon(std::span<const std::span<const unsigned char>> bmps);

    TNotifyEvent OnCreate;
    TNotifyEvent OnShow;
    TCloseEvent OnClose;
    // A key pressed while the window has the focus; held keys repeat no press.
    TKeyEvent OnKeyDown;

    // Components are made here and live as long as the form; controls stack
    // in the order they are made.
    template <class T>
    T* Make(const std::string& name) {
        auto owned = std::make_unique<T>(*this);
        T* raw = owned.get();
        raw->Name = name;
        Adopt(std::move(owned));
        return raw;
    }

    // Raises OnShow, then maps the window on the screen.
    void Show();
    // Raises OnClose; unless the handler says caNone, the window goes and
    // the event loop ends.
    void Close();
    bool Closed() const { return closed_; }
    // Asks the window manager to raise the window and give it the focus.
    void BringToFront();

    // Makes every pixel of `key` see-through and click-through. Returns
    // false, changing nothing, where the display cannot shape windows.
    bool SetColorKey(TColor key);

    // Starts a move of the window by the mouse, as if its caption had been
    // pressed; the window follows the mouse until the button is released.
    // Called from the mouse-move handler of a control that DragsWindow.
    void StartMove();

    // Screen position of the window's client area.
    TRect ScreenBounds() const;

    // Recomposes `area` from the controls and marks it for the screen.
    void Invalidate(const TRect& area);
    // Draws `bitmap` at (x, y) (form coordinates) within `clip`, honouring
    // its transparency, and marks the area for the screen and, unless told
    // that it cannot, for a rescan of the shape.
    void DrawOnCanvas(const TRect& clip, int x, int y, const TBitmap& bitmap, bool shapeMayChange = true);
    // Puts every changed area on the screen and updates the shape.
    void Present();

    // How often the shape changed on the display server since the colour
    // key was set: only when the set of see-through pixels changed.
    int ShapeSends() const;
    // Bytes of those shape requests, one a change.
    int64_t ShapeBytesSent() const;
    // Pixels sent to the display server since the window was made.
    int64_t PixelsSent() const { return pixelsSent_; }
    // Whether the shape as last sent shows (x, y); without a shape the
    // whole window shows.
    bool ShapeHolds(int x, int y) const;

    // What the window shows at (x, y), as composed in memory.
    TColor PixelAt(int x, int y) const;

    // The topmost visible control at (x, y), or null.
    TControl* ControlAt(int x, int y) const;
    const std::vector<TControl*>& Controls() const { return controls_; }

private:
    // The event loop's side, which platform/window/EventLoopSide.h reaches.
    friend struct EventLoopSide;
    struct Native;
    void MouseMoved(int x, int y, TShiftState shift);
    void MouseDown(int x, int y);
    void MouseUp(int x, int y);
    void KeyDown(TKey key, TShiftState shift);
    // During a move, follows it; false once none goes on.
    bool FollowMouse();
    bool FollowManagerMove();
    void EndManagerMove();
    // Until the window is mapped, looks whether it is and asks again now
    // and then; false once it is.
    bool FollowMap();
    bool PressStartsMove(int x, int y) const;
    void ShowComposed();

    void Adopt(std::unique_ptr<TComponent> component);
    Surface& Canvas() const;
    void MarkDirty(const TRect& area, bool shapeMayChange = true);
    void PresentWithSdl();
    void PresentOnX();
    // Takes the see-through pixels to alpha or to the shape as a compositor
    // comes or goes; looks at most once a second unless told to.
    void FollowCompositor(bool now);

    int width_;
    int height_;
    std::unique_ptr<Native> native_;
    std::unique_ptr<WindowShape> shape_;
    std::vector<std::unique_ptr<TComponent>> components_;
    std::vector<TControl*> controls_;
    std::vector<TTimer*> timers_;
    std::vector<TRect> dirty_;    // areas for the screen
    std::vector<TRect> reshape_;  // areas whose shape may have changed
    TControl* pressed_ = nullptr;
    int64_t pixelsSent_ = 0;
    TColor keyColor_{};
    uint64_t compositorSeenAt_ = 0;  // ms
    bool byAlpha_ = false;
    bool closed_ = false;
};

}  // namespace yb
