// The event loop's sleep. On X it sleeps on SDL's
// display connection and on an eventfd that workers' hand-offs write, so a
// hand-off wakes the loop without a round through the X server. SDL's own
// wake is an X event the worker sends to the window: it costs the server a
// wake for every hand-off, and the worker a request and a flush. Away from
// X, SDL's own wait and wake serve.
#pragma once

#include <SDL.h>

#include <atomic>

namespace yb {

class EventWait {
public:
    EventWait();
    ~EventWait();
    EventWait(const EventWait&) = delete;
    EventWait& operator=(const EventWait&) = delete;

    // User-interface thread: sleeps on `window`'s display connection from
    // now on where it is X's; null goes back to SDL's wait.
    void Follow(SDL_Window* window);
    // Any thread: ends the Sleep in progress, or the next one at once.
    void Wake();
    // User-interface thread: returns once the display has something for
    // SDL, a Wake came or `ms` milliseconds passed; SDL's queue then holds
    // whatever came in.
    void Sleep(int ms);

private:
    void SleepOnX(int ms);

    int wakeFd_ = -1;               // the eventfd; -1 where none could be made
    void* display_ = nullptr;       // SDL's Display*, while followed
    std::atomic<bool> onX_{false};  // Wake writes the eventfd; else SDL's queue
};

}  // namespace yb
