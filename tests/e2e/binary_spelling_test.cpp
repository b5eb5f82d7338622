// The texts in the built programs read as they are written: a tool that reads a program's
// strings for misspellings (lintian, from Debian's list of common ones) finds none, also where a
// compiler keeps a text as pieces side by side.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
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

TEST(BinarySpellingTest, NoTextOfTheProgramsReadsAsAMisspelling) {
  // A sanitizer's run-time brings texts of its own, and no package is built so.
  if (UNCOOL_SANITIZED_BUILD) GTEST_SKIP() << "a sanitized build holds its run-time's texts too";
  const std::set<std::string> wrong = misspellings();
  if (wrong.empty()) GTEST_SKIP() << "no list of misspellings at " << kCorrections;
  for (const std::string program : {UNCOOL_BINARY, UNCOOL_PC_BINARY}) {
    EXPECT_EQ(misspelt_in(program, wrong), std::set<std::string>{}) << program;
  }
}

}  // namespace
}  // namespace uncool
