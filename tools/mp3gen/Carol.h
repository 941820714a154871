// "We Wish You a Merry Christmas" (traditional), arranged for celesta,
// flute, strings, bass, glockenspiel, sleigh bells and shaker.
#pragma once

#include "tools/mp3gen/Score.h"

namespace mp3gen {

std::vector<Section> carol();
Tempo carolTempo();

}  // namespace mp3gen
