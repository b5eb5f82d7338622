// The watch of the pairs written finds the characters that replace more than one, and gives each
// pair the table line it came from as the reader ends lines.

#include "platform/host/files/pair_watch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/host/uninvertible_line.h"

namespace uncool::host {
namespace {

std::span<const uint8_t> bytes_of(const std::string& text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// The pairs the program writes for the lines given: each line of two characters that is not
// "//", reversed, then its line end.
void write_pairs(PairWatch& watch, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    if (line.size() != 2 || line == "//") continue;
    watch.output_written(bytes_of(std::string{line[1], line[0]}));
    watch.output_written(bytes_of("\r\n"));
  }
}

// A table read in blocks of 128 bytes, as the line reader asks for it, the pairs of its lines
// written after each block.
PairWatch watched(const std::string& table, const std::vector<std::string>& lines) {
  PairWatch watch;
  for (size_t at = 0; at < table.size() || at == 0; at += 128) {
    const std::string block = table.substr(std::min(at, table.size()), 128);
    watch.table_read(bytes_of(block), block.size() < 128);
    if (block.size() < 128) break;
  }
  write_pairs(watch, lines);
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
      {"two replaced by one", "ab\r\ncb\r\n", {"ab", "cb"},
       "uncool: uncool.ltr does not undo t.ltr: there b replaces both a (line 1) and c (line "
       "2)\n"},
      {"comments and dropped lines between", "//\r\nab\r\n// x\r\nabc\r\n\r\ncb\r\n",
       {"//", "ab", "// x", "abc", "", "cb"},
       "uncool: uncool.ltr does not undo t.ltr: there b replaces both a (line 2) and c (line "
       "6)\n"},
      {"a comment that would collide", "//\r\n//\r\n\\/\r\n", {"//", "//", "\\/"}, ""},
      {"CR line ends and a last line without one", "xb\rab\rcb", {"xb", "ab", "cb"},
       "uncool: uncool.ltr does not undo t.ltr: there b replaces both x (line 1) and a (line "
       "2)\n"},
      {"line feeds skipped after a CR", "ab\r\n\n\ncb\r\n", {"ab", "cb"},
       "uncool: uncool.ltr does not undo t.ltr: there b replaces both a (line 1) and c (line "
       "2)\n"},
      {"controls escaped", "\ta\r b\r\tb\r", {"\ta", " b", "\tb"},
       "uncool: uncool.ltr does not undo t.ltr: there b replaces both ' ' (line 2) and $'\\t' "
       "(line 3)\n"},
      {"a line across a block", std::string(126, 'x') + "\rab\rcb\r",
       {std::string(126, 'x'), "ab", "cb"},
       "uncool: uncool.ltr does not undo t.ltr: there b replaces both a (line 2) and c (line "
       "3)\n"},
      {"a piece of a long line", std::string(255, 'x') + "ab\rcb\r",
       {std::string(255, 'x'), "ab", "cb"},
       "uncool: uncool.ltr does not undo t.ltr: there b replaces both a (line 1) and c (line "
       "2)\n"},
      {"an LF then a CR inside a line", "a\n\rb\rab\rcb\r", {"a\n\rb", "ab", "cb"},
       "uncool: uncool.ltr does not undo t.ltr: there b replaces both a (line 2) and c (line "
       "3)\n"},
      {"four characters, three named", "ab\rcb\rad\rcd\raf\rcf\rag\rcg\r",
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

// A pair whose line the watch did not see (the table came from a serial port) is still counted,
// without a line.
TEST(PairWatchTest, APairWithoutALineIsNamedWithoutOne) {
  PairWatch watch;
  write_pairs(watch, {"ab", "cb"});
  EXPECT_EQ(watch.pairs_written(), 2u);
  EXPECT_EQ(uninvertible_line(watch, "COM1:"),
            "uncool: uncool.ltr does not undo 'COM1:': there b replaces both a and c\n");
}

// Only the first two lines of a character are named, however many more there are, and the
// watch keeps no more than a block ahead.
TEST(PairWatchTest, ALargeTableNamesTheFirstTwoLines) {
  std::string table;
  std::vector<std::string> lines;
  for (int i = 0; i < 100000; ++i) {
    const std::string line{static_cast<char>('a' + i % 20), 'z'};
    table += line + "\r\n";
    lines.push_back(line);
  }
  PairWatch watch;
  size_t written = 0;
  for (size_t at = 0; at < table.size(); at += 128) {
    const std::string block = table.substr(at, 128);
    watch.table_read(bytes_of(block), block.size() < 128);
    // The pairs of the lines the block completed, as the program writes them.
    const size_t complete = (at + block.size()) / 4;
    write_pairs(watch, {lines.begin() + static_cast<ptrdiff_t>(written),
                        lines.begin() + static_cast<ptrdiff_t>(complete)});
    written = complete;
  }
  EXPECT_EQ(watch.pairs_written(), 100000u);
  EXPECT_EQ(uninvertible_line(watch, "big.ltr"),
            "uncool: uncool.ltr does not undo big.ltr: there z replaces both a (line 1) and b "
            "(line 2)\n");
}

}  // namespace
}  // namespace uncool::host
