// The scroll text as one process-wide writable buffer: a start marker of
// value 1 at position 0, the text from position 1, and a terminating 0.
// The scroller folds lower-case letters to upper case in place, hence the
// buffer is writable.
#pragma once

#include <span>

namespace yb {

std::span<unsigned char> ScrollMessage();

}  // namespace yb
