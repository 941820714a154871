#include "EventWait.h"

#include <X11/Xlib.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

#include "X11Desktop.h"

namespace yb {
namespace {

// What SDL's queue gets as a wake where the loop sleeps in SDL's own wait;
// the loop passes over it.
Uint32 WakeEventType() {
    static const Uint32 type = SDL_RegisterEvents(1);
    return type;
}

}  // namespace

EventWait::EventWait() : wakeFd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) { WakeEventType(); }

EventWait::~EventWait() {
    if (wakeFd_ >= 0) {
        close(wakeFd_);
    }
}

void EventWait::Follow(SDL_Window* window) {
    void* display = nullptr;
    unsigned long xwindow = 0;
    display_ = window != nullptr && wakeFd_ >= 0 && X11HandlesOf(window, display, xwindow) ? display : nullptr;
    onX_.store(display_ != nullptr, std::memory_order_release);
}

// Either way the eventfd is written: a Follow that comes between the look
// and the wake leaves the count there for the next sleep on X, which then
// returns at once instead of missing it.
void EventWait::Wake() {
    if (wakeFd_ >= 0) {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = write(wakeFd_, &one, sizeof one);
    }
    if (!onX_.load(std::memory_order_acquire)) {
        SDL_Event e{};
        e.type = WakeEventType();
        SDL_PushEvent(&e);
    }
}

void EventWait::Sleep(int ms) {
    if (display_ != nullptr) {
        SleepOnX(ms);
    } else {
        SDL_WaitEventTimeout(nullptr, ms);
    }
}

// SDL takes in what the connection holds first; only with nothing for it
// anywhere does the loop sleep. Events can also wait in Xlib's own queue,
// read along with a reply to some other request, where no poll sees them.
void EventWait::SleepOnX(int ms) {
    SDL_PumpEvents();
    auto* display = static_cast<Display*>(display_);
    if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) || XEventsQueued(display, QueuedAfterFlush) > 0) {
        return;
    }
    pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {wakeFd_, POLLIN, 0}};
    if (poll(fds, 2, ms) > 0 && (fds[1].revents & POLLIN) != 0) {
        uint64_t count = 0;
        [[maybe_unused]] const ssize_t got = read(wakeFd_, &count, sizeof count);
    }
}

}  // namespace yb
