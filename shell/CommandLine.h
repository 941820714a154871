// The disk's command line, answered before anything of the display or the
// sound is touched, so that it works where there is neither.
#pragma once

#include <optional>
#include <span>

namespace yb {

// Answers --help and --version on standard output (status 0), and anything
// else it does not take on standard error with the usage (status 2). Empty
// when the window is to open: no arguments at all.
std::optional<int> AnswerCommandLine(std::span<char* const> args);

}  // namespace yb
