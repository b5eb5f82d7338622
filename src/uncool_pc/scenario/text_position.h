#pragma once

#include <cstddef>
#include <string_view>

namespace uncool::sim {

// A place in a text as people and editors count it: lines from 1, columns from 1 on the screen
// (tab stops every 8 columns, each UTF-8 character one column).
struct TextPosition {
  size_t line = 1;
  size_t column = 1;

  // The place after the character at this one.
  void step_over(unsigned char byte);
};

// The place of the byte at offset in the text (just after its end for an offset beyond it).
TextPosition position_of_offset(std::string_view text, size_t offset);

}  // namespace uncool::sim
