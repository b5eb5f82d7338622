// The watch of the pairs written finds the characters that replace more than one, and gives each
// pair the table line it came from as the reader ends lines.

#include "platform/host/files/pair_watch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "uncool/uninvertible_line.h"

namespace uncool::host {
namespace {

std::span<const uint8_t> bytes_of(const std::string& text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// The output the program writes for the lines given: each line of two characters that is not
// "//", reversed, then its line end; it reaches the host in pieces of `piece` bytes.
void write_pairs(PairWatch& watch, const std::vector<std::string>& lines, size_t piece = 6) {
  std::string output;
  for (const std::string& line : lines) {
    if (line.size() != 2 || line == "//") continue;
    output += std::string{line[1], line[0]} + "\r\n";
  }
  for (size_t at = 0; at < output.size(); at += piece) {
    watch.output_sent(bytes_of(output.substr(at, piece)));
  }
}

// The pairs of the lines written, then the lines counted from the table, read in pieces of
// `piece` bytes.
PairWatch watched(const std::string& table, const std::vector<std::string>& lines,
                  size_t piece = 7) {
  PairWatch watch;
  write_pairs(watch, lines, piece);
  watch.find_lines([&](uint64_t offset, std::span<uint8_t> into) -> size_t {
    if (offset >= table.size()) return 0;
    // What is left of the table after the offset fits a size_t: the offset lies inside it.
    const size_t left = table.size() - static_cast<size_t>(offset);
    const size_t count = std::min({into.size(), piece, left});
    std::copy_n(table.begin() + static_cast<ptrdiff_t>(offset), count, into.begin());
    return count;
  });
  return watch;
}

TEST(PairWatchTest, FindsTheCharactersThatReplaceMoreThanOne) {
  struct Case {
    const char* name;
    std::string table;
    std::vector<std::string> lines;  // as the reader delivers them
    std::string line;                // the line after the run
  };
  const Case cases[] = {
      {"pairs that undo", "ab\r\ncd\r\nba\r\n", {"ab", "cd", "ba"}, ""},
      {"a pair twice", "ab\r\nab\r\n", {"ab", "ab"}, ""},
      {"two replaced by one",
       "ab\r\ncb\r\n",
       {"ab", "cb"},
       "uncool: uncool.ltr does not undo t.ltr: there b replaces both a (line 1) and c (line "
       "2)\n"},
      {"comments and dropped lines between",
       "//\r\nab\r\n// x\r\nabc\r\n\r\ncb\r\n",
       {"//", "ab", "// x", "abc", "", "cb"},
       "uncool: uncool.ltr does not undo t.ltr: there b replaces both a (line 2) and c (line "
       "6)\n"},
      {"a comment that would collide", "//\r\n//\r\n\\/\r\n", {"//", "//", "\\/"}, ""},
      {"CR line ends and a last line without one",
       "xb\rab\rcb",
       {"xb", "ab", "cb"},
       "uncool: uncool.ltr does not undo t.ltr: there b replaces both x (line 1) and a (line "
       "2)\n"},
      {"line feeds skipped after a CR",
       "ab\r\n\n\ncb\r\n",
       {"ab", "cb"},
       "uncool: uncool.ltr does not undo t.ltr: there b replaces both a (line 1) and c (line "
       "2)\n"},
      {"controls escaped",
       "\ta\r b\r\tb\r",
       {"\ta", " b", "\tb"},
       "uncool: uncool.ltr does not undo t.ltr: there b replaces both ' ' (line 2) and $'\\t' "
       "(line 3)\n"},
      {"a line across a block",
       std::string(126, 'x') + "\rab\rcb\r",
       {std::string(126, 'x'), "ab", "cb"},
       "uncool: uncool.ltr does not undo t.ltr: there b replaces both a (line 2) and c (line "
       "3)\n"},
      {"a piece of a long line",
       std::string(255, 'x') + "ab\rcb\r",
       {std::string(255, 'x'), "ab", "cb"},
       "uncool: uncool.ltr does not undo t.ltr: there b replaces both a (line 1) and c (line "
       "2)\n"},
      {"an LF then a CR inside a line",
       "a\n\rb\rab\rcb\r",
       {"a\n\rb", "ab", "cb"},
       "uncool: uncool.ltr does not undo t.ltr: there b replaces both a (line 2) and c (line "
       "3)\n"},
      {"four characters, three named",
       "ab\rcb\rad\rcd\raf\rcf\rag\rcg\r",
       {"ab", "cb", "ad", "cd", "af", "cf", "ag", "cg"},
       "uncool: uncool.ltr does not undo t.ltr: there b replaces both a (line 1) and c (line "
       "2); d replaces both a (line 3) and c (line 4); f replaces both a (line 5) and c (line "
       "6); and 1 more replace more than one\n"},
  };
  for (const Case& c : cases) {
    const PairWatch watch = watched(c.table, c.lines);
    EXPECT_EQ(uninvertible_line(watch, "t.ltr"), c.line) << c.name;
  }
}

// After a few characters that collide no more are looked for, and the line says so.
TEST(PairWatchTest, StopsLookingAfterAFewCollisions) {
  std::string table;
  std::vector<std::string> lines;
  for (const char replacing : std::string("bdfghijkl")) {
    for (const char replaced : {'a', 'c'}) {
      lines.push_back({replaced, replacing});
      table += lines.back() + "\r";
    }
  }
  const PairWatch watch = watched(table, lines);
  EXPECT_TRUE(watch.stopped_looking());
  EXPECT_EQ(uninvertible_line(watch, "t.ltr"),
            "uncool: uncool.ltr does not undo t.ltr: there b replaces both a (line 1) and c (line "
            "2); d replaces both a (line 3) and c (line 4); f replaces both a (line 5) and c (line "
            "6); and at least 5 more replace more than one\n");
}

// A pair whose line the watch did not see (the table came from a serial port) is still counted,
// without a line.
TEST(PairWatchTest, APairWithoutALineIsNamedWithoutOne) {
  PairWatch watch;
  write_pairs(watch, {"ab", "cb"});
  EXPECT_EQ(watch.pairs_written(), 2u);
  EXPECT_EQ(uninvertible_line(watch, "COM1:"),
            "uncool: uncool.ltr does not undo 'COM1:': there b replaces both a and c\n");
}

// Only the first two lines of a character are named, however many more there are.
TEST(PairWatchTest, ALargeTableNamesTheFirstTwoLines) {
  std::string table;
  std::vector<std::string> lines;
  for (int i = 0; i < 100000; ++i) {
    const std::string line{static_cast<char>('a' + i % 20), 'z'};
    table += line + "\r\n";
    lines.push_back(line);
  }
  const PairWatch watch = watched(table, lines, 65536);
  EXPECT_EQ(watch.pairs_written(), 100000u);
  EXPECT_EQ(uninvertible_line(watch, "big.ltr"),
            "uncool: uncool.ltr does not undo big.ltr: there z replaces both a (line 1) and b "
            "(line 2)\n");
}

// Where the count loses the reader's way, the pairs are named without lines, never with wrong
// ones.
TEST(PairWatchTest, ALineFoundElsewhereIsNone) {
  // The reader's own rule for a blank in the 255th place takes the blank after it: the count
  // sees a piece " b" that the reader does not deliver, and its pairs' numbers are off by one.
  const std::string table = std::string(254, 'x') + "  b\rab\rcb\r";
  std::vector<std::string> lines(1, std::string(254, 'x'));
  lines.front() += ' ';
  lines.insert(lines.end(), {"b", "ab", "cb"});
  const PairWatch watch = watched(table, lines);
  EXPECT_EQ(uninvertible_line(watch, "t.ltr"),
            "uncool: uncool.ltr does not undo t.ltr: there b replaces both a and c\n");
}

}  // namespace
}  // namespace uncool::host
