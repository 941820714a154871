// A compositing manager on a test desktop, beside its window manager: picom
// with its light xrender back end and no configuration file, so no shadows
// and no fading. It dies with the test.
#pragma once

#include <memory>

#include "tests/support/Desktop.h"

namespace yb::test {

class Compositor {
public:
    // Starts picom and waits until it owns the screen's compositing
    // selection; callers check Ok().
    explicit Compositor(const Desktop& desk);
    ~Compositor();
    Compositor(const Compositor&) = delete;
    Compositor& operator=(const Compositor&) = delete;

    bool Ok() const { return ok_; }
    bool Running() { return picom_ && picom_->Running(); }
    pid_t Pid() const { return picom_ ? picom_->Pid() : -1; }

private:
    std::unique_ptr<Child> picom_;
    bool ok_ = false;
};

// Whether a compositing manager owns _NET_WM_CM_S0 on the desktop.
bool CompositorRuns(const Desktop& desk);

}  // namespace yb::test
