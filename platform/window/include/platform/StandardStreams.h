// The program's standard input, output and error.
#pragma once

namespace yb {

// Opens /dev/null on whichever of descriptors 0, 1 and 2 is closed, as a
// launcher may leave them. Call it first in main, before anything opens a
// file or a connection: the first one opened would otherwise take a closed
// descriptor's number, and whatever the program or a library writes to
// stderr would go into it (into the X connection, say, which then hangs).
void OpenStandardStreams();

}  // namespace yb
