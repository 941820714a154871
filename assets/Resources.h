// Named read-only resources compiled into the executable.
//
// Every tune, picture, font and text of the disk is found here by its exact
// name ("IDR_RUDOLPH", "IDR_KALKE", ...). The block is the executable's own
// read-only data: it stays valid and unchanged for the whole run and is used
// in place, never copied.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace yb {

using ResourceBlock = std::span<const unsigned char>;

// The block named `name`, or an empty block when there is none by that name.
ResourceBlock FindResource(std::string_view name);

}  // namespace yb
