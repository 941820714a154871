#include "tools/mp3gen/Lame.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <vector>

extern char** environ;

namespace mp3gen {

void encodeMp3(const std::string& wavPath, const std::string& mp3Path) {
    // -p: CRC in every frame; -t: no LAME information frame. Without tag
    // options lame writes no ID3 tag to a file.
    std::vector<std::string> args = {"lame", "--quiet", "-b", "128", "--cbr", "-m", "j", "-p", "-t", wavPath, mp3Path};
    std::vector<char*> argv;
    for (std::string& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int started = posix_spawnp(&pid, "lame", nullptr, nullptr, argv.data(), environ);
    if (started != 0) {
        throw std::runtime_error(std::string("cannot run lame: ") + std::strerror(started));
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            throw std::runtime_error("lost track of lame");
        }
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw std::runtime_error("lame failed");
    }
}

}  // namespace mp3gen
