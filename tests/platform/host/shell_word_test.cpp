// A name in a line for a person can be pasted back into a shell, and none of its bytes reaches
// the terminal as a control.

#include "platform/host/shell_word.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace uncool::host {
namespace {

// A word of plain characters is written as it is. Otherwise printable text goes into '...' and
// control bytes or bytes that are not valid UTF-8 into $'...'; the parts stand side by side and
// the shell joins them. So a, tab, b becomes 'a'$'\t''b'.
TEST(ShellWordTest, QuotesWhatAShellTakesApartAndEscapesControls) {
  struct Case {
    const char* name;
    std::string word;
    std::string written;
  };
  // Bytes without a short escape are written in octal: 0x7F as \177, 0xE9 as \351. A single quote
  // cannot stand inside '...', so the quotes are closed, \' is added and they are opened again.
  const Case cases[] = {
      {"plain", "t.ltr", "t.ltr"},
      {"a path with a drive", "c:/tables/t-1.ltr", "c:/tables/t-1.ltr"},
      {"empty", "", "''"},
      {"a blank", "a b", "'a b'"},
      {"a single quote", "it's", "'it'\\''s'"},
      {"a double quote and a dollar", "\"$x\"", "'\"$x\"'"},
      {"ending in a colon", "COM1:", "'COM1:'"},
      {"a tab", "a\tb", "'a'$'\\t''b'"},
      {"a title-setting escape", "e\033]2;owned\a.ltr", "'e'$'\\033'']2;owned'$'\\a''.ltr'"},
      {"controls side by side", "\r\n", "$'\\r\\n'"},
      {"the delete byte", "x\x7f", "'x'$'\\177'"},
      {"UTF-8 letters", "caf\xc3\xa9.ltr", "'caf\xc3\xa9.ltr'"},
      {"a four-byte character", "\xf0\x9f\x98\x80", "'\xf0\x9f\x98\x80'"},
      {"a byte that is no UTF-8", "caf\xe9", "'caf'$'\\351'"},
      {"a cut UTF-8 character", "a\xc3", "'a'$'\\303'"},
      {"a C1 control in UTF-8",
       "a\xc2\x9b"
       "2J",
       "'a'$'\\302\\233''2J'"},
      {"an overlong slash", "\xc0\xaf", "$'\\300\\257'"},
      {"a surrogate", "\xed\xa0\x80", "$'\\355\\240\\200'"},
  };
  for (const Case& c : cases) {
    const std::string written = shell_word(c.word);
    EXPECT_EQ(written, c.written) << c.name;
    for (const char byte : written) {
      // Where char is signed, the bytes of a UTF-8 letter are negative and would fail the
      // comparison with 0x20.
      const auto value = static_cast<unsigned char>(byte);
      EXPECT_TRUE(value >= 0x20 && value != 0x7F) << c.name << ": a control byte is written";
    }
  }
}

// A shell reads each word back as the name it was made of, whatever bytes the name holds.
TEST(ShellWordTest, AShellReadsTheNameBack) {
  if (std::system("command -v bash >/dev/null 2>&1") != 0) GTEST_SKIP() << "no bash here";
  // The fixed seed gives the same names at each run, so a failure can be repeated.
  std::mt19937 random(30);
  // Zero is left out: a shell argument cannot hold it, and it separates the names in the output.
  std::uniform_int_distribution<int> byte(1, 255);
  std::uniform_int_distribution<int> length(0, 12);
  std::vector<std::string> names = {"", "'", "''", "a'b", "\\", "$x", "`id`", "\x7f", "\xc3\xa9"};
  while (names.size() < 300) {
    std::string name;
    for (int i = length(random); i > 0; --i) name += static_cast<char>(byte(random));
    names.push_back(name);
  }
  std::string script;
  // Each name is an argument to %s, so a % or backslash in it is not taken as format. A name may
  // hold line feeds, so each ends with a zero byte instead.
  for (const std::string& name : names) script += "printf '%s\\0' " + shell_word(name) + "\n";
  const std::string path = ::testing::TempDir() + "shell_word_test.sh";
  {
    std::ofstream file(path, std::ios::binary);
    file << script;
  }
  std::string output;
  // popen hands its command to sh, which may not know $'...', so the words stand in a file that
  // bash reads.
  if (FILE* pipe = ::popen(("bash " + path).c_str(), "r")) {
    char chunk[4096];
    for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;)
      output.append(chunk, got);
    ::pclose(pipe);
  }
  std::remove(path.c_str());
  std::vector<std::string> read_back;
  // Cuts after each zero byte; two in a row give an empty name, which must count too.
  for (size_t at = 0, nul; (nul = output.find('\0', at)) != std::string::npos; at = nul + 1) {
    read_back.push_back(output.substr(at, nul - at));
  }
  // Stops the test on a wrong count, since the loop below indexes both lists alike.
  ASSERT_EQ(read_back.size(), names.size());
  for (size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(read_back[i], names[i]) << shell_word(names[i]);
  }
}

}  // namespace
}  // namespace uncool::host
