// A stereo room reverb after Schroeder and Moorer: eight damped comb
// filters in parallel and four all-passes in series per side, the right
// side's delays a little longer so the two decorrelate.
#pragma once

#include "tools/mp3gen/Dsp.h"

namespace mp3gen {

// Returns the reverberated (wet only) signal of `in`.
Stereo reverberate(const Stereo& in, double roomSize, double damping);

}  // namespace mp3gen
