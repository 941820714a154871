// Private to platform/: the event loop's side of the window, its controls,
// timers and bitmaps. The public headers show what the program uses; what
// only the event loop and the platform's own code touch is reached here.
// User-interface thread.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Form.h"
#include "platform/Timer.h"

namespace yb {

struct EventLoopSide {
    // Mouse input in client coordinates.
    static void MouseMoved(TForm& form, int x, int y, TShiftState shift) { form.MouseMoved(x, y, shift); }
    static void MouseDown(TForm& form, int x, int y) { form.MouseDown(x, y); }
    static void MouseUp(TForm& form, int x, int y) { form.MouseUp(x, y); }
    static void KeyDown(TForm& form, TKey key, TShiftState shift) { form.KeyDown(key, shift); }
    // During a move the program makes itself, puts the window where the
    // mouse has taken it; during one the window manager makes, watches for
    // its end. False once no move goes on.
    static bool FollowMouse(TForm& form) { return form.FollowMouse(); }
    // Until the window manager has mapped the window, looks again and asks
    // again now and then; false once it is mapped.
    static bool FollowMap(TForm& form) { return form.FollowMap(); }
    // Asked when the left button goes down: does this spot move the window?
    // It does over a visible control that DragsWindow.
    static bool PressStartsMove(const TForm& form, int x, int y) { return form.PressStartsMove(x, y); }
    // Puts the composed picture back on the screen where the display lost
    // it; what is composed, and so the shape, stays as it is.
    static void ShowComposed(TForm& form) { form.ShowComposed(); }
    static TForm::Native& Native(const TForm& form) { return *form.native_; }

    // The form's timers, in the order they were made; each joins at its
    // construction and leaves at its destruction.
    static const std::vector<TTimer*>& Timers(const TForm& form) { return form.timers_; }
    static void TimerAdded(TForm& form, TTimer* timer) { form.timers_.push_back(timer); }
    static void TimerRemoved(TForm& form, TTimer* timer) { std::erase(form.timers_, timer); }
    // The event loop's bookkeeping: the tick is due at this time (ms); 0
    // until the loop first sees the timer enabled.
    static uint64_t& DueAt(TTimer& timer) { return timer.dueAt_; }
    // The handler as a tick calls it, without a copy.
    static const TNotifyEvent& Handler(const TTimer& timer) { return timer.onTimer_; }

    // Draws the control's part of `area` (form coordinates) on the form.
    static void PaintOn(TControl& control, Surface& target, const TRect& area) { control.PaintOn(target, area); }

    static Surface* SurfaceOf(const TBitmap& bitmap) { return bitmap.surface_.get(); }
};

}  // namespace yb
