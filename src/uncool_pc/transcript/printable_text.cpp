/*
 * Rewrites a text so that control characters and stray bytes show as escapes. The loop decodes the
 * sequence at the front, copies or escapes it and cuts it off; a byte that starts no valid
 * sequence is escaped alone, and decoding resumes at the very next byte.
 */
#include "uncool_pc/transcript/printable_text.h"

#include <cstdint>
#include <cstdio>

namespace uncool::sim {
namespace {

// The length of the UTF-8 sequence at the start of the text, 0 when there is none, and its
// character.
size_t utf8_sequence(std::string_view text, uint32_t& character) {
  // The text must not be empty; the loop in printable_text sees to that.
  const auto lead = static_cast<unsigned char>(text[0]);
  size_t length = 0;
  uint32_t lowest = 0;
  if (lead < 0x80) {
    character = lead;
    return 1;
  }
  if (lead >= 0xC2 && lead <= 0xDF) {
    // lowest is the smallest character that needs this length, so that overlong forms are refused
    // below: E0 80 80 decodes to 0, which is under 0x800.
    length = 2, character = lead & 0x1Fu, lowest = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, character = lead & 0x0Fu, lowest = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, character = lead & 0x07u, lowest = 0x10000;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[i]);
    if ((next & 0xC0) != 0x80) return 0;
    character = character << 6 | (next & 0x3Fu);
  }
  // Surrogates are no characters in UTF-8: ED A0 80 decodes to 0xD800 and is refused.
  if (character < lowest || character > 0x10FFFF || (character >= 0xD800 && character <= 0xDFFF))
    return 0;
  return length;
}

}  // namespace

std::string printable_text(std::string_view text) {
  std::string printable;
  printable.reserve(text.size());
  while (!text.empty()) {
    uint32_t character = 0;
    const size_t length = utf8_sequence(text, character);
    char escape[8];
    if (length == 0) {
      std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned char>(text[0]));
      printable += escape;
      text.remove_prefix(1);
      continue;
    }
    if (character < 0x20 || (character >= 0x7F && character <= 0x9F)) {
      std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(character));
      printable += escape;
    } else {
      printable.append(text.substr(0, length));
    }
    text.remove_prefix(length);
  }
  return printable;
}

}  // namespace uncool::sim
