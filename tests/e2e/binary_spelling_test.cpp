// The texts in the built programs read as they are written: a tool that reads a program's
// strings for misspellings (lintian, from Debian's list of common ones) finds none, also where a
// compiler keeps a text as pieces side by side. The programs are read stripped, as a package
// ships them: the names of the symbols are no texts of theirs.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>

namespace uncool {
namespace {

constexpr char kCorrections[] = "/usr/share/lintian/data/spelling/corrections";
// Shorter words are left out, as lintian leaves them out of a program's strings ("ot").
constexpr size_t kShortestWord = 5;

// The misspellings of the list, in lower case.
std::set<std::string> misspellings() {
  std::set<std::string> words;
  std::ifstream list(kCorrections);
  for (std::string line; std::getline(list, line);) {
    const size_t bar = line.find("||");
    if (line.empty() || line[0] == '#' || bar == std::string::npos) continue;
    words.insert(line.substr(0, bar));
  }
  return words;
}

// The misspelt words among the printable runs of the file's bytes.
std::set<std::string> misspelt_in(const std::string& path, const std::set<std::string>& wrong) {
  std::set<std::string> found;
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return {"(cannot read " + path + ")"};
  std::string word;
  for (int c; (c = std::fgetc(file)) != EOF || !word.empty();) {
    if (c != EOF && std::isalpha(c)) {
      word += static_cast<char>(std::tolower(c));
      continue;
    }
    if (word.size() >= kShortestWord && wrong.count(word) != 0) found.insert(word);
    word.clear();
    if (c == EOF) break;
  }
  std::fclose(file);
  return found;
}

// A copy of the program without its symbols, as the package's build leaves it; empty when no
// strip can make one.
std::string stripped_copy(const std::string& program) {
  char path[] = "/tmp/uncool-stripped-XXXXXX";
  const int made = ::mkstemp(path);
  if (made < 0) return {};
  ::close(made);
  const std::string command = "strip --strip-all -o '" + std::string(path) + "' '" + program + "'";
  if (std::system(command.c_str()) != 0) {
    ::unlink(path);
    return {};
  }
  return path;
}

TEST(BinarySpellingTest, NoTextOfTheProgramsReadsAsAMisspelling) {
  // A sanitizer's run-time brings texts of its own, and no package is built so.
  if (UNCOOL_SANITIZED_BUILD) GTEST_SKIP() << "a sanitized build holds its run-time's texts too";
  const std::set<std::string> wrong = misspellings();
  if (wrong.empty()) GTEST_SKIP() << "no list of misspellings at " << kCorrections;
  for (const std::string program : {UNCOOL_BINARY, UNCOOL_PC_BINARY}) {
    const std::string copy = stripped_copy(program);
    if (copy.empty()) GTEST_SKIP() << "strip cannot make a copy of " << program;
    EXPECT_EQ(misspelt_in(copy, wrong), std::set<std::string>{}) << program;
    ::unlink(copy.c_str());
  }
}

}  // namespace
}  // namespace uncool
