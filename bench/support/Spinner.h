// A child process that keeps one core busy, so that a bench can measure
// with the other core taken as on a loaded machine.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace yb::bench {

class Spinner {
public:
    // Spins from here until Stop or the end of the object; `busy` false
    // makes it a no-op, for the idle runs.
    explicit Spinner(bool busy = true) {
        if (busy) {
            child_ = fork();
        }
        if (child_ == 0) {
            volatile unsigned long spins = 0;
            for (;;) {
                spins = spins + 1;
            }
        }
    }
    ~Spinner() { Stop(); }
    Spinner(const Spinner&) = delete;
    Spinner& operator=(const Spinner&) = delete;

    void Stop() {
        if (child_ > 0) {
            kill(child_, SIGKILL);
            waitpid(child_, nullptr, 0);
        }
        child_ = -1;
    }

private:
    pid_t child_ = -1;
};

}  // namespace yb::bench
