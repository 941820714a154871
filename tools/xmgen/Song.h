// "Feliz": a festive salsa in G major, 4 channels.
#pragma once

#include "tools/xmgen/XmFormat.h"

namespace xmgen {

Module composeFeliz();

}  // namespace xmgen
