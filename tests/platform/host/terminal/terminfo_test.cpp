/*
 * Checks how a compiled terminfo entry is read for its alternate screen, which directories are
 * searched in what order, and how a terminal's name leads to its file. entry() builds the compiled
 * bytes, which go straight to the reader in the first test and into files under a temporary
 * directory in the last.
 */
#include "platform/host/terminal/terminfo.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/host_test_files.h"

namespace uncool::host {
namespace {

using testing::TemporaryDirectory;
using testing::write_file;

constexpr uint16_t kLegacy = 0432;
constexpr uint16_t kExtended = 01036;
constexpr size_t kEnter = 28;  // smcup
constexpr size_t kExit = 40;   // rmcup

// Low byte first, as compiled entries store their shorts: 0432 is 0x011A and goes out as 1A 01.
void put16(std::string& bytes, uint16_t value) {
  bytes += static_cast<char>(value & 0xFF);
  bytes += static_cast<char>(value >> 8);
}

// A compiled entry with the given strings set at their indexes ("" for an empty one), an odd
// number of names and booleans, so that the padding before the numbers counts.
std::string entry(uint16_t magic, const std::vector<std::pair<size_t, std::string>>& strings,
                  size_t string_count = 41) {
  const std::string names = "t|test";  // 6 bytes and the NUL: 7
  const size_t booleans = 2;
  const size_t numbers = 3;
  std::string table;
  // 0xFFFF marks a string the entry does not have. An index in `strings` must be below
  // string_count, the size of this vector.
  std::vector<uint16_t> offsets(string_count, 0xFFFF);
  for (const auto& [index, text] : strings) {
    offsets[index] = static_cast<uint16_t>(table.size());
    table += text;
    table += '\0';
  }
  std::string bytes;
  put16(bytes, magic);
  put16(bytes, static_cast<uint16_t>(names.size() + 1));
  put16(bytes, booleans);
  put16(bytes, numbers);
  put16(bytes, static_cast<uint16_t>(string_count));
  put16(bytes, static_cast<uint16_t>(table.size()));
  bytes += names;
  bytes += '\0';
  bytes.append(booleans, '\1');
  // The 12 header bytes, 7 of names and 2 booleans make 21, so one pad byte puts the numbers at
  // 22, an even offset.
  if (bytes.size() % 2 != 0) bytes += '\0';
  bytes.append(numbers * (magic == kExtended ? 4 : 2), '\xFF');
  for (uint16_t offset : offsets) put16(bytes, offset);
  return bytes + table;
}

std::vector<uint8_t> as_bytes(const std::string& text) { return {text.begin(), text.end()}; }

TEST(TerminfoTest, AnEntryHasAnAlternateScreenWithBothSequences) {
  struct Case {
    const char* name;
    std::string entry;
    bool has;
  };
  // Index 40 lies past a table of 30 strings, while 28 is still inside it. The entry cut to 40
  // bytes ends among the offsets: they start at 22 + 3 * 2 = 28, so 6 of the 41 remain.
  const Case cases[] = {
      {"both, legacy numbers", entry(kLegacy, {{kEnter, "\x1b[?1049h"}, {kExit, "\x1b[?1049l"}}),
       true},
      {"both, 32-bit numbers", entry(kExtended, {{kEnter, "\x1b[?1049h"}, {kExit, "\x1b[?1049l"}}),
       true},
      {"the enter sequence alone", entry(kLegacy, {{kEnter, "\x1b[?1049h"}}), false},
      {"an empty exit sequence", entry(kLegacy, {{kEnter, "\x1b[?1049h"}, {kExit, ""}}), false},
      {"a table too short to reach them", entry(kLegacy, {{kEnter, "\x1b[?1049h"}}, 30), false},
      {"other strings only", entry(kLegacy, {{5, "\x1b[H\x1b[2J"}}), false},
      {"a wrong magic", entry(0x1234, {{kEnter, "a"}, {kExit, "b"}}), false},
      {"cut short", entry(kLegacy, {{kEnter, "a"}, {kExit, "b"}}).substr(0, 40), false},
      {"empty", "", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(entry_has_alternate_screen(as_bytes(c.entry)), c.has) << c.name;
  }
}

TEST(TerminfoTest, TheDirectoriesComeInTheLibrarysOrder) {
  // The empty part between the two colons stands for the three system directories, which then come
  // again at the end; repeats stay in the list.
  TerminfoPlaces places{"/own", "/home/u", "/a::/b"};
  const std::vector<std::string> expected = {
      "/own",          "/home/u/.terminfo",   "/a", "/etc/terminfo",
      "/lib/terminfo", "/usr/share/terminfo", "/b", "/etc/terminfo",
      "/lib/terminfo", "/usr/share/terminfo"};
  EXPECT_EQ(terminfo_directories(places), expected);
  EXPECT_EQ(terminfo_directories({}),
            (std::vector<std::string>{"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"}));
}

TEST(TerminfoTest, TheTerminalsEntryIsFoundByName) {
  TemporaryDirectory directory;
  ASSERT_TRUE(directory.made());
  const std::string both = entry(kLegacy, {{kEnter, "\x1b[?1049h"}, {kExit, "\x1b[?1049l"}});
  // An entry lies in a subdirectory named by the first character of its name or by that
  // character's hex code.
  for (const char* sub : {"/x", "/76", "/p"}) ::mkdir((directory / sub).c_str(), 0700);
  write_file(directory / "x/xalt", both);
  write_file(directory / "76/vhex", both);  // 'v' is 0x76
  write_file(directory / "x/xplain", entry(kLegacy, {{5, "\x1b[2J"}}));
  const TerminfoPlaces places{directory.path(), std::nullopt, std::nullopt};
  struct Case {
    const char* term;
    bool has;
  };
  // The names with a slash must fail although x/xalt is there below the directory.
  const Case cases[] = {
      {"xalt", true}, {"vhex", true},       {"xplain", false}, {"nosuch-terminal", false},
      {"", false},    {"../x/xalt", false}, {"x/xalt", false},
  };
  for (const Case& c : cases) EXPECT_EQ(has_alternate_screen(c.term, places), c.has) << c.term;
}

}  // namespace
}  // namespace uncool::host
