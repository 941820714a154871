// The synthesised samples of the module: pitched instruments (each sample
// holds one note, tuned through its relative note and finetune so that
// pattern notes sound at concert pitch) and drums (played at C-4).
#pragma once

#include "tools/xmgen/XmFormat.h"

#include <string>
#include <vector>

namespace xmgen {

// Wraps `x`, rendered at `rate` Hz and sounding `hz`, as a sample whose
// tuning makes XM note C-4 sound middle C.
Sample makeSample(const std::string& name, const std::vector<double>& x, double rate, double hz);

// Drums: played at C-4, they run at `rate`.
Sample makeDrum(const std::string& name, const std::vector<double>& x, double rate);

Sample nylonGuitar();
Sample steelDrum();
Sample marimba();
Sample brass();
Sample organ();
Sample bass();

Sample kick();
Sample kickAndClave();
Sample timbale();
Sample shaker();
Sample clave();
Sample congaOpen();
Sample congaSlap();
Sample congaLow();
Sample cowbell();
Sample bongo();
Sample guiro();
Sample sleighBells();

}  // namespace xmgen
