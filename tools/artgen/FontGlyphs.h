// The scroller's dot-matrix glyphs: up to 7 dots wide, 7 rows from the cap
// line to the base line and an eighth row for the tails of ',' and ';'.
#pragma once

#include <string_view>
#include <vector>

namespace artgen {

// The rows of the glyph for `code` (33..90), '#' a lit dot; top row first.
const std::vector<std::string_view>& glyphRows(int code);

}  // namespace artgen
