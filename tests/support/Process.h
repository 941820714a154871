// Programs the tests and benches start: one run to its end with its output
// caught, or a long-running child. Every one of them dies with the test
// process, so that none outlives a test that crashed.
#pragma once

#include <spawn.h>
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace yb::test {

// Starts argv (argv[0] looked up on PATH) with the test's environment less
// `unset`, plus `env`; -1 if it cannot. Start from the test's main thread:
// the child is killed when the thread that started it ends.
pid_t Spawn(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
            posix_spawn_file_actions_t* actions, const std::vector<std::string>& unset = {});

// Asks a spawned program to end, kills it after two seconds, and reaps it.
void Stop(pid_t pid);

// A program left running; killed if still running at the end.
class Child {
public:
    // The child's standard output and error go to `log`, if one is named.
    Child(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
          const std::string& log = {}, const std::vector<std::string>& unset = {});
    // With its standard input, output and error closed, as a launcher may
    // start a program.
    struct ClosedStreams {};
    Child(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env, ClosedStreams,
          const std::vector<std::string>& unset = {});
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    // The exit status, or -1 if it has not ended within `limit`.
    int WaitExit(std::chrono::milliseconds limit);
    bool Running();
    pid_t Pid() const { return pid_; }
    // What the child wrote to its log so far.
    std::string Log() const;

private:
    pid_t pid_ = -1;
    int status_ = -1;
    std::string log_;
};

// Which of a program's standard output and error Run hands back; the
// other goes to /dev/null.
enum class Capture { Output, Errors, Both };

struct Finished {
    int exitCode = -1;  // -1 if it did not exit by itself
    std::string output;
};

// Runs a program to its end, its standard input on /dev/null.
Finished Run(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env = {},
             Capture capture = Capture::Both);

// The program's full path if it is on PATH.
std::optional<std::filesystem::path> FindProgram(const std::string& name);

}  // namespace yb::test
