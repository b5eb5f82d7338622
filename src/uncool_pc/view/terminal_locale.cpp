/*
 * Asks the C library for the character set of the user's locale, switching the process's locale
 * for the question and back again.
 */
#include "uncool_pc/view/terminal_locale.h"

#include <langinfo.h>

#include <cctype>
#include <clocale>
#include <cstdlib>
#include <string>
#include <string_view>

namespace uncool::sim {

bool text_in_utf8() {
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  // Copied because a later setlocale call may overwrite the string it returned.
  const std::string kept = current ? current : "C";
  if (std::setlocale(LC_CTYPE, "") == nullptr) {
    // A locale named but not installed here: its name still says what the terminal shows.
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
      const char* value = std::getenv(variable);
      // The first variable that is not empty decides alone, in the order the C library gives them
      // precedence.
      if (value == nullptr || *value == '\0') continue;
      std::string name = value;
      for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      return name.find("utf-8") != std::string::npos || name.find("utf8") != std::string::npos;
    }
    return false;
  }
  const std::string_view codeset = ::nl_langinfo(CODESET);
  // Compared before the locale is restored, which may change the text codeset points to.
  const bool utf8 = codeset == "UTF-8" || codeset == "utf8";
  std::setlocale(LC_CTYPE, kept.c_str());
  return utf8;
}

}  // namespace uncool::sim
