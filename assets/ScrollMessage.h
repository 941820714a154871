// The scroll text as the scroller reads it: a start marker of value 1 at
// position 0, the text from position 1, and a terminating 0. Every call
// hands out a copy of its own, which its holder may change: the scroller
// folds lower-case letters to upper case in place.
#pragma once

#include <vector>

namespace yb {

inline constexpr unsigned char kScrollStart = 0x01;  // at position 0
inline constexpr unsigned char kScrollEnd = 0x00;    // behind the text

std::vector<unsigned char> ScrollMessage();

}  // namespace yb
