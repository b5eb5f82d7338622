#pragma once

#include <string>

namespace uncool::testing {

// The text as one word of a POSIX shell's command line, whatever bytes it holds.
inline std::string shell_quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'') {
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}

}  // namespace uncool::testing
