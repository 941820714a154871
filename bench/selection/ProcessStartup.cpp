/*
 * Starts a program as a child whose sound SDL writes to a temporary file, and times how long that
 * file takes to grow and then to hold a non-zero byte. TimeProcessStartup makes the file, passes
 * its path through the child's environment and lets Watch poll both file and child. The child is
 * reaped once: by Watch if it ends by itself, otherwise by TimeProcessStartup after the kill.
 * Every way of getting no figure leaves its reason in `failure`.
 */
#include "bench/selection/ProcessStartup.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string_view>
#include <thread>
#include <vector>

#include "bench/selection/Probes.h"

extern char** environ;

namespace yb::bench {
namespace {

// Five seconds in nanoseconds, counted from just before the spawn; Watch's failure text repeats
// the figure in words.
constexpr int64_t kGiveUpNs = 5'000'000'000;

// Our environment with the SDL drivers replaced: no window, sound into `capture`.
std::vector<std::string> ChildEnvironment(const std::string& capture) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string_view entry(*e);
        // Inherited values are dropped, since with a name listed twice it would be up to the
        // child's lookup which one wins.
        if (!entry.starts_with("SDL_VIDEODRIVER=") && !entry.starts_with("SDL_AUDIODRIVER=") &&
            !entry.starts_with("SDL_DISKAUDIOFILE=")) {
            env.emplace_back(entry);
        }
    }
    env.emplace_back("SDL_VIDEODRIVER=dummy");
    env.emplace_back("SDL_AUDIODRIVER=disk");
    env.emplace_back("SDL_DISKAUDIOFILE=" + capture);
    return env;
}

pid_t Spawn(const char* exe, std::vector<std::string>& env) {
    std::vector<char*> envp;
    // The pointers lead into the strings of `env`, so it must stay unchanged until posix_spawn has
    // returned.
    for (std::string& entry : env) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    char* argv[] = {const_cast<char*>(exe), nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, exe, &actions, nullptr, argv, envp.data()) != 0) {
        pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Reads what the capture gained since `offset`; true once a byte of it is
// non-zero (16-bit signed samples: silence is all zero bytes). Every new
// output device truncates the file, which starts the reading over.
bool CaptureSounded(int fd, off_t& offset, off_t size) {
    if (size < offset) {
        offset = 0;
    }
    unsigned char buffer[65536];
    while (offset < size) {
        const ssize_t got = pread(fd, buffer, std::min<off_t>(sizeof buffer, size - offset), offset);
        // Nothing is left to read if the file was truncated after the caller took its size; the
        // next poll tries again.
        if (got <= 0) {
            return false;
        }
        offset += got;
        if (std::any_of(buffer, buffer + got, [](unsigned char b) { return b != 0; })) {
            return true;
        }
    }
    return false;
}

// Polls the capture until it sounds or the program ends; true when the
// program ended (and has been reaped).
bool Watch(pid_t pid, int fd, int64_t spawned, ProcessStartup& result) {
    off_t offset = 0;
    while (NowNs() - spawned < kGiveUpNs) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        int status = 0;
        // With WNOHANG this gives 0 while the child runs, and its pid once it has ended, which
        // also reaps it.
        if (waitpid(pid, &status, WNOHANG) == pid) {
            result.failure = "the program ended before it sounded";
            return true;
        }
        struct stat st {};
        fstat(fd, &st);
        // Taken before the capture is read, so the time spent reading doesn't count.
        const int64_t now = NowNs();
        // Zero stands for "not seen yet", which keeps the first growth when later polls find more.
        if (st.st_size > 0 && result.firstBytesMs == 0) {
            result.firstBytesMs = Ms(now - spawned);
        }
        if (CaptureSounded(fd, offset, st.st_size)) {
            result.sounded = true;
            result.firstSoundMs = Ms(now - spawned);
            return false;
        }
    }
    result.failure = "no sound within five seconds";
    return false;
}

}  // namespace

ProcessStartup TimeProcessStartup(const char* exe) {
    ProcessStartup result;
    char path[] = "/tmp/yb-selection-bench-XXXXXX";
    // mkstemp replaces the X's in place, so `path` names the file only from here on.
    const int fd = mkstemp(path);
    if (fd < 0) {
        result.failure = "no temporary file";
        return result;
    }
    std::vector<std::string> env = ChildEnvironment(path);
    const int64_t spawned = NowNs();
    const pid_t pid = Spawn(exe, env);
    if (pid < 0) {
        result.failure = std::string("cannot spawn ") + exe;
    } else {
        // After true the pid is already reaped and may belong to another process, so it must not
        // be signalled.
        if (!Watch(pid, fd, spawned, result)) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    close(fd);
    unlink(path);
    return result;
}

}  // namespace yb::bench
