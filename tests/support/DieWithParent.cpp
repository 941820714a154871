// die-with-parent PID PROGRAM ARGS...: runs PROGRAM so that it is killed
// when the test process PID ends, however it ends (a crash, a sanitizer's
// abort, ctest's kill at its time limit). posix_spawn cannot set this up in
// the child, so the harness starts every program through this one.
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s PID PROGRAM [ARGS...]\n", argv[0]);
        return 127;
    }
    // The signal comes when the thread that spawned us ends; the harness
    // spawns from the test's main thread. It survives the exec below.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The test may have died before the line above took effect.
    if (getppid() != static_cast<pid_t>(std::atol(argv[1]))) {
        return 127;
    }
    execvp(argv[2], argv + 2);
    std::perror(argv[2]);
    return 127;
}
