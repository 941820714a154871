// Running the command-line tools the tune tests need.
#pragma once

#include <string>

namespace sidtunes {

// Runs a shell command; returns its exit status (-1 if it did not exit).
int run(const std::string& command);

bool haveProgram(const std::string& name);

// Quotes a path for the shell.
std::string shellQuoted(const std::string& text);

}  // namespace sidtunes
