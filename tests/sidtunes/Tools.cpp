/*
 * Runs shell commands through std::system, probes for programs the same way and quotes arguments
 * for them.
 */
#include "Tools.h"

#include <cstdlib>
#include <sys/wait.h>

namespace sidtunes {

int run(const std::string& command)
{
    const int status = std::system(command.c_str());
    return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool haveProgram(const std::string& name)
{
    return run("command -v " + name + " >/dev/null 2>&1") == 0;
}

std::string shellQuoted(const std::string& text)
{
    std::string out = "'";
    // A quote closes the string, adds an escaped quote and reopens it: it's becomes 'it'\''s'.
    for (char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

}  // namespace sidtunes
