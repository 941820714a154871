// The scroll text as one process-wide writable buffer: a start marker of
// value 1 at position 0, the text from position 1, and a terminating 0.
// The scroller folds lower-case letters to upper case in place, hence the
// buffer is writable.
#pragma once

#include <span>

namespace yb {

inline constexpr unsigned char kScrollStart = 0x01;  // at position 0
inline constexpr unsigned char kScrollEnd = 0x00;    // behind the text

std::span<unsigned char> ScrollMessage();

}  // namespace yb
