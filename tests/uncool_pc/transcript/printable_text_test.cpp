#include "uncool_pc/transcript/printable_text.h"

#include <gtest/gtest.h>

#include <string>

namespace uncool::sim {
namespace {

// Nothing that a terminal would act on reaches it; every other character stays as it is.
TEST(PrintableText, ControlCharactersAndStrayBytesAreEscaped) {
  struct Case {
    const char* name;
    std::string text;
    std::string printable;
  };
  // The length 6 carries the NUL into the string; without it the constructor would stop there.
  // Some literals are split because a hex escape takes in each hex digit after it, as the b after
  // \xFF.
  const Case cases[] = {
      {"plain", "field 'tail': x", "field 'tail': x"},
      {"a control byte", std::string("T\x01.TXT"), "T\\u0001.TXT"},
      {"escape and NUL", std::string("\x1b[2J\0X", 6), "\\u001B[2J\\u0000X"},
      {"DEL", "\x7f", "\\u007F"},
      {"a C1 control in UTF-8",
       "\xC2\x9B"
       "2J",
       "\\u009B2J"},
      {"a letter in UTF-8", "\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},
      {"a character of three bytes", "\xE2\x82\xAC", "\xE2\x82\xAC"},
      {"a stray byte",
       "a\xFF"
       "b",
       "a\\xFFb"},
      {"a cut sequence", "\xE2\x82", "\\xE2\\x82"},
      {"an overlong form", "\xC0\xAF", "\\xC0\\xAF"},
      {"a surrogate", "\xED\xA0\x80", "\\xED\\xA0\\x80"},
  };
  for (const Case& c : cases) EXPECT_EQ(printable_text(c.text), c.printable) << c.name;
}

}  // namespace
}  // namespace uncool::sim
