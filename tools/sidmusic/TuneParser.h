// Reads the tune notation (see tunes/README.md) into a Tune. Errors throw
// std::runtime_error with "line N: what".
#pragma once

#include "tools/sidmusic/Tune.h"

#include <string>

namespace sidmusic {

Tune parseTune(const std::string& text);

}  // namespace sidmusic
