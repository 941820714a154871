// Writes a tune as acme source: the PSID v2 header, an include of the
// music routine, then the routine's data tables. Assembled with
// "acme -f plain", the result is the complete .sid file.
#pragma once

#include "tools/sidmusic/Tune.h"

#include <string>

namespace sidmusic {

// Throws std::runtime_error when the tune does not fit the routine's
// limits (note range, table sizes, pattern lengths).
std::string writeAcme(const Tune& tune, const std::string& playerPath);

}  // namespace sidmusic
