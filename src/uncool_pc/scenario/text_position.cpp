#include "uncool_pc/scenario/text_position.h"

namespace uncool::sim {

void TextPosition::step_over(unsigned char byte) {
  constexpr size_t kTabStop = 8;
  if (byte == '\n') {
    ++line;
    column = 1;
  } else if (byte == '\t') {
    column = (column - 1) / kTabStop * kTabStop + kTabStop + 1;
  } else if ((byte & 0xC0) != 0x80) {
    // A UTF-8 character is one column, counted at its first byte.
    ++column;
  }
}

TextPosition position_of_offset(std::string_view text, size_t offset) {
  TextPosition position;
  const size_t end = offset < text.size() ? offset : text.size();
  // A byte-order mark at the start is no character of the text.
  const size_t start = text.starts_with("\xEF\xBB\xBF") && end >= 3 ? 3 : 0;
  for (size_t i = start; i < end; ++i) position.step_over(static_cast<unsigned char>(text[i]));
  return position;
}

}  // namespace uncool::sim
