/*
 * Starts picom as a child process and polls the desktop until the compositing selection has an
 * owner, picom exits or 20 seconds pass.
 */
#include "tests/support/Compositor.h"

#include <thread>

#include "tests/support/TestWindow.h"

namespace yb::test {

using namespace std::chrono_literals;

bool CompositorRuns(const Desktop& desk) { return SelectionOwned(desk.Display(), "_NET_WM_CM_S0"); }

Compositor::Compositor(const Desktop& desk) {
    picom_ = std::make_unique<Child>(std::vector<std::string>{"picom", "--backend", "xrender", "--config", "/dev/null"},
                                     desk.Env(), "/dev/null");
    const auto end = std::chrono::steady_clock::now() + 20s;
    // If picom exits early the wait ends at once with ok_ still false, instead of using up the
    // whole time limit.
    while (!ok_ && picom_->Running() && std::chrono::steady_clock::now() < end) {
        ok_ = CompositorRuns(desk);
        if (!ok_) {
            std::this_thread::sleep_for(50ms);
        }
    }
    // The first full paint follows the selection closely.
    std::this_thread::sleep_for(300ms);
}

Compositor::~Compositor() = default;

}  // namespace yb::test
