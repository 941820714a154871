// Components and controls of a form, after the classic GUI class libraries:
// pictures, text labels, paint boxes and message-queue timers. Controls
// stack in creation order; the topmost visible one under the mouse gets
// clicks and moves. Everything here runs on the user-interface thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "platform/Graphics.h"

namespace yb {

class TForm;
class TObject {
public:
    virtual ~TObject() = default;
};

// Held keys and mouse buttons during a mouse event; ssLeft is bit 3.
using TShiftState = uint32_t;
inline constexpr TShiftState ssShift = 1u << 0;
inline constexpr TShiftState ssAlt = 1u << 1;
inline constexpr TShiftState ssCtrl = 1u << 2;
inline constexpr TShiftState ssLeft = 1u << 3;
inline constexpr TShiftState ssRight = 1u << 4;
inline constexpr TShiftState ssMiddle = 1u << 5;

// A key, by the Windows virtual-key code the class libraries use: a digit
// or a capital letter is its own character code.
using TKey = uint16_t;
inline constexpr TKey vkEscape = 0x1B;
inline constexpr TKey vkSpace = 0x20;
inline constexpr TKey vkLeft = 0x25;
inline constexpr TKey vkRight = 0x27;

using TNotifyEvent = std::function<void(TObject* sender)>;
// The handler may set `key` to 0 to say that it took the key.
using TKeyEvent = std::function<void(TObject* sender, TKey& key, TShiftState shift)>;
using TMouseMoveEvent = std::function<void(TObject* sender, TShiftState shift, int x, int y)>;

class TComponent : public TObject {
public:
    std::string Name;
    int32_t Tag = 0;
};

class TControl : public TComponent {
public:
    explicit TControl(TForm& owner);

    const TRect& BoundsRect() const { return bounds_; }
    int Left() const { return bounds_.left; }
    int Top() const { return bounds_.top; }
    int Width() const { return bounds_.width; }
    int Height() const { return bounds_.height; }
    void SetBounds(int left, int top, int width, int height);

    bool Visible() const { return visible_; }
    // Hiding a control repaints what lies beneath it.
    void SetVisible(bool visible);

    TNotifyEvent OnClick;
    TMouseMoveEvent OnMouseMove;
    // A press of the left button here moves the window: the window manager
    // takes it where one runs that moves windows; elsewhere the press reaches
    // the program, whose mouse-move handler calls TForm::StartMove.
    bool DragsWindow = false;

protected:
    TForm& Owner() const { return owner_; }
    void Repaint(const TRect& area);

private:
    // The event loop's side, which platform/window/EventLoopSide.h reaches.
    friend struct EventLoopSide;
    virtual void PaintOn(Surface& target, const TRect& area) = 0;

    TForm& owner_;
    TRect bounds_{};
    bool visible_ = true;
};

// A picture drawn unscaled at the control's top-left corner.
class TImage : public TControl {
public:
    using TControl::TControl;
    bool AutoSize = false;
    // Takes the picture from a BMP file in memory; with AutoSize the
    // control takes the picture's size.
    void LoadPicture(std::span<const unsigned char> bmp);
    const TBitmap& Picture() const { return picture_; }

private:
    void PaintOn(Surface& target, const TRect& area) override;

    TBitmap picture_;
};

struct TFont {
    std::span<const unsigned char> face;  // a TrueType file in memory
    int pixelHeight = 13;                 // character (em) height in pixels
    TColor color{};
};

enum class TAlignment { TopLeft, Center };

// A text label with a transparent background.
class TLabel : public TControl {
public:
    explicit TLabel(TForm& owner);
    ~TLabel() override;
    TFont Font;
    TAlignment Alignment = TAlignment::TopLeft;
    bool AutoSize = false;

    const std::string& Caption() const { return caption_; }
    // With AutoSize the label becomes as wide and high as its text.
    void SetCaption(const std::string& text);
    void SetFontColor(TColor color);

private:
    void PaintOn(Surface& target, const TRect& area) override;

    // The text as last drawn, kept until the caption or the font changes,
    // so that a repaint only copies it.
    struct Rendered {
        std::unique_ptr<Surface> text;
        std::string caption;
        TFont font;
    };
    const Surface* RenderedText();

    std::string caption_;
    Rendered rendered_;
};

// A rectangle of the form that the program draws on at any time. It keeps
// no picture of its own: a repaint of the form shows what lies beneath it
// until the program draws again.
class TPaintBox : public TControl {
public:
    using TControl::TControl;
    // Set where the program draws nothing of the window's see-through
    // colour: a drawing then reaches the screen without a rescan of the
    // window's shape.
    bool KeepsShape = false;
    // Draws `bitmap` at (x, y) in the box's coordinates, clipped to the
    // box, honouring the bitmap's transparency.
    void Draw(int x, int y, const TBitmap& bitmap);

private:
    void PaintOn(Surface&, const TRect&) override {}
};

}  // namespace yb
