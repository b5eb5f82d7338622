#include "platform/host/shell_word.h"

#include <cstdint>

namespace uncool::host {

namespace {

// Bytes a shell reads as they are, also at the end of a word; a name ending in ':' is quoted all
// the same, so that the ": " after it in a message is not read as part of it ("COM1:: ...").
constexpr std::string_view kPlainBytes =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_./-+,:@%=";

// The length of the UTF-8 character that starts at `at` when it is one a terminal shows: a
// well-formed sequence of two to four bytes that is no C1 control, no surrogate and not over
// U+10FFFF; 0 otherwise.
size_t shown_character_length(std::string_view text, size_t at) {
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
  const uint8_t lead = byte(at);
  size_t length = 0;
  uint32_t code = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07u;
  } else {
    return 0;
  }
  if (at + length > text.size()) return 0;
  for (size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0u) != 0x80u) return 0;
    code = (code << 6) | (byte(at + i) & 0x3Fu);
  }
  const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  if (code <= 0x9F) return 0;  // a C1 control, which a terminal may act on
  return length;
}

// The byte in the $'...' form: the C escapes a shell knows, else three octal digits.
void append_escaped(std::string& out, uint8_t byte) {
  switch (byte) {
    case '\a':
      out += "\\a";
      return;
    case '\b':
      out += "\\b";
      return;
    case '\t':
      out += "\\t";
      return;
    case '\n':
      out += "\\n";
      return;
    case '\v':
      out += "\\v";
      return;
    case '\f':
      out += "\\f";
      return;
    case '\r':
      out += "\\r";
      return;
    default:
      break;
  }
  out += '\\';
  out += static_cast<char>('0' + ((byte >> 6) & 7));
  out += static_cast<char>('0' + ((byte >> 3) & 7));
  out += static_cast<char>('0' + (byte & 7));
}

}  // namespace

std::string shell_word(std::string_view name) {
  if (!name.empty() && name.back() != ':' &&
      name.find_first_not_of(kPlainBytes) == std::string_view::npos) {
    return std::string(name);
  }
  std::string out;
  bool quoted = false;   // inside '...'
  bool escaped = false;  // inside $'...'
  size_t i = 0;
  while (i < name.size()) {
    const uint8_t byte = static_cast<uint8_t>(name[i]);
    size_t length = 1;
    bool shown = byte >= 0x20 && byte < 0x7F;
    if (byte >= 0x80) {
      length = shown_character_length(name, i);
      shown = length != 0;
      if (!shown) length = 1;
    }
    if (shown) {
      if (escaped) {
        out += '\'';
        escaped = false;
      }
      if (!quoted) {
        out += '\'';
        quoted = true;
      }
      if (byte == '\'') {
        out += "'\\''";
      } else {
        out.append(name.substr(i, length));
      }
    } else {
      if (quoted) {
        out += '\'';
        quoted = false;
      }
      if (!escaped) {
        out += "$'";
        escaped = true;
      }
      append_escaped(out, byte);
    }
    i += length;
  }
  if (quoted || escaped) out += '\'';
  return out.empty() ? "''" : out;
}

}  // namespace uncool::host
