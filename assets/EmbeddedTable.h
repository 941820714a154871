// The table that the build generates for the embedded files (cmake/Embed.cmake).
#pragma once

namespace yb::embedded {

struct Entry {
    const char* name;  // null in the closing row
    const unsigned char* begin;
    const unsigned char* end;
};

extern const Entry kEntries[];

}  // namespace yb::embedded
