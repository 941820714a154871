/*
 * Starts programs through a helper that ties their life to this process, and collects how they
 * end. Child and Run both prepare file actions for the standard streams and hand them to Spawn,
 * which builds the arguments and environment. Child then polls without blocking and keeps the
 * status it reaps, while Run reads a pipe to its end before it waits. A pid is reaped only once,
 * so Child remembers the result and its destructor stops only a program still running.
 */
#include "tests/support/Process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <sstream>
#include <thread>

#include "tests/support/Files.h"

extern char** environ;

namespace yb::test {
namespace {

using namespace std::chrono_literals;

// The pointers refer into the strings themselves, so the vector passed in must outlive the result
// and stay unchanged. The closing null marks the end of the list for posix_spawnp.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (auto& s : strings) {
        out.push_back(s.data());
    }
    out.push_back(nullptr);
    return out;
}

std::vector<std::string> MergedEnv(const std::map<std::string, std::string>& extra,
                                   const std::vector<std::string>& unset) {
    std::map<std::string, std::string> all;
    for (char** e = environ; *e != nullptr; ++e) {
        std::string kv(*e);
        const auto eq = kv.find('=');
        if (eq != std::string::npos) {
            all[kv.substr(0, eq)] = kv.substr(eq + 1);
        }
    }
    for (const auto& k : unset) {
        all.erase(k);
    }
    // Additions come after removals, so a name in both lists ends up with the value given here.
    for (const auto& [k, v] : extra) {
        all[k] = v;
    }
    std::vector<std::string> out;
    for (const auto& [k, v] : all) {
        out.push_back(k + "=" + v);
    }
    return out;
}

// Reads until end of file, which a pipe reports only once every copy of its write end is closed.
// An interrupted read is retried; another error returns what has arrived so far.
std::string ReadAll(int fd) {
    std::string out;
    char chunk[65536];
    for (ssize_t n; (n = read(fd, chunk, sizeof chunk)) != 0;) {
        if (n > 0) {
            out.append(chunk, static_cast<size_t>(n));
        } else if (errno != EINTR) {
            break;
        }
    }
    return out;
}

}  // namespace

// The helper sets the child to die with this process before it runs the
// program: posix_spawn cannot do that itself.
pid_t Spawn(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
            posix_spawn_file_actions_t* actions, const std::vector<std::string>& unset) {
    std::vector<std::string> args{YB_DIE_WITH_PARENT, std::to_string(getpid())};
    args.insert(args.end(), argv.begin(), argv.end());
    std::vector<std::string> envs = MergedEnv(env, unset);
    auto argp = Pointers(args);
    auto envp = Pointers(envs);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argp[0], actions, nullptr, argp.data(), envp.data()) != 0) {
        return -1;
    }
    return pid;
}

void Stop(pid_t pid) {
    if (pid > 0) {
        kill(pid, SIGTERM);
        int status = 0;
        // 100 tries 20 ms apart make the two seconds of grace before SIGKILL.
        for (int i = 0; i < 100; ++i) {
            if (waitpid(pid, &status, WNOHANG) == pid) {
                return;
            }
            std::this_thread::sleep_for(20ms);
        }
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
}

Child::Child(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
             const std::string& log, const std::vector<std::string>& unset)
    : log_(log) {
    if (log_.empty()) {
        pid_ = Spawn(argv, env, nullptr, unset);
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Error shares the open file of standard output, and so its offset: neither stream overwrites
    // the other.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_ = Spawn(argv, env, &actions, unset);
    posix_spawn_file_actions_destroy(&actions);
}

Child::Child(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env, ClosedStreams,
             const std::vector<std::string>& unset) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (int fd = 0; fd <= 2; ++fd) {
        posix_spawn_file_actions_addclose(&actions, fd);
    }
    pid_ = Spawn(argv, env, &actions, unset);
    posix_spawn_file_actions_destroy(&actions);
}

std::string Child::Log() const { return ReadText(log_); }

// Running may reap the child here, after which its pid could belong to another process; -1 makes
// Stop do nothing.
Child::~Child() { Stop(Running() ? pid_ : -1); }

bool Child::Running() {
    if (pid_ <= 0 || status_ != -1) {
        return false;
    }
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
        // A death by signal is reported as a shell does: SIGKILL, 9, gives 137. Any value other
        // than -1 also keeps later calls from waiting on the reaped pid.
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return false;
    }
    return true;
}

int Child::WaitExit(std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (Running() && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(10ms);
    }
    // Looks once more, so that an exit during the last sleep still counts.
    Running();
    return status_;
}

Finished Run(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env, Capture capture) {
    Finished finished;
    int fds[2];
    // Close-on-exec keeps both original pipe ends out of the program; the copies made by dup2 lack
    // the flag and stay open.
    if (pipe2(fds, O_CLOEXEC) != 0) {
        return finished;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fds[1], capture == Capture::Errors ? 2 : 1);
    if (capture == Capture::Both) {
        posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    } else {
        posix_spawn_file_actions_addopen(&actions, capture == Capture::Errors ? 1 : 2, "/dev/null", O_WRONLY, 0);
    }
    const pid_t pid = Spawn(argv, env, &actions);
    posix_spawn_file_actions_destroy(&actions);
    // While this process held the write end, ReadAll would never see the end of the output.
    close(fds[1]);
    // Reading comes before waiting, because a program that fills the pipe blocks until someone
    // drains it.
    finished.output = ReadAll(fds[0]);
    close(fds[0]);
    int status = 0;
    while (pid > 0 && waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (pid > 0 && WIFEXITED(status)) {
        finished.exitCode = WEXITSTATUS(status);
    }
    return finished;
}

std::optional<std::filesystem::path> FindProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        const std::filesystem::path candidate = std::filesystem::path(dir) / name;
        if (!dir.empty() && access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return std::nullopt;
}

}  // namespace yb::test
