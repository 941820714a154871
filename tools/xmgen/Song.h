// "Feliz": a festive salsa in G major, 4 channels.
#pragma once

#include "XmFormat.h"

namespace xmgen {

Module composeFeliz();

}  // namespace xmgen
