// The timers of the window's part of the platform: what every timer offers,
// and the plain timer, whose ticks come through the event loop.
// Threads: the user-interface thread makes, sets and destroys a timer.
#pragma once

#include <cstdint>
#include <utility>

#include "platform/Controls.h"

namespace yb {

class TForm;

// What a timer offers whichever clock times its ticks: the event loop
// (TTimer) or a worker thread of its own (TThreadedTimer). A tick calls
// OnTimer with the timer as sender, while the timer is enabled and has a
// handler. Missed ticks are not made up for.
class TCustomTimer : public TComponent {
public:
    virtual bool Enabled() const = 0;
    virtual void SetEnabled(bool enabled) = 0;
    // Milliseconds between ticks; 0 stops the plain timer's ticks and lets
    // the threaded timer's follow one another without a wait.
    virtual uint32_t Interval() const = 0;
    virtual void SetInterval(uint32_t interval) = 0;
    // A copy of the handler, or none.
    virtual TNotifyEvent OnTimer() const = 0;
    bool HasOnTimer() const { return OnTimer() != nullptr; }
    virtual void SetOnTimer(TNotifyEvent handler) = 0;
};

// A timer whose ticks come through the event loop on the user-interface
// thread.
class TTimer : public TCustomTimer {
public:
    explicit TTimer(TForm& owner);
    ~TTimer() override;

    bool Enabled() const override { return enabled_; }
    void SetEnabled(bool enabled) override { enabled_ = enabled; }
    uint32_t Interval() const override { return interval_; }
    void SetInterval(uint32_t interval) override { interval_ = interval; }
    TNotifyEvent OnTimer() const override { return onTimer_; }
    void SetOnTimer(TNotifyEvent handler) override { onTimer_ = std::move(handler); }

private:
    // The event loop's side, which platform/window/EventLoopSide.h reaches.
    friend struct EventLoopSide;
    bool enabled_ = true;
    uint32_t interval_ = 1000;
    TNotifyEvent onTimer_;
    uint64_t dueAt_ = 0;

    TForm& owner_;
};

}  // namespace yb
