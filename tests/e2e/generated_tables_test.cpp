// Tables no one writes by hand, run through the built uncool: every byte value, NUL bytes, a
// huge sparse file, names that are odd on Linux.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/host_test_files.h"
#include "support/uncool_process.h"

namespace uncool {
namespace {

using host::testing::read_file;
using host::testing::TemporaryDirectory;
using host::testing::write_file;
using testing::run_uncool;
namespace fs = std::filesystem;

// Every byte value as the first character of a pair with 'x', each line ended by CR LF, the
// end-of-file byte last because it ends the data. A CR pair is an empty line and a lone 'x'; an
// LF pair loses its LF to the line end before it; every other pair comes back swapped.
std::string every_byte_as_a_pair() {
  std::string table;
  for (int value = 0; value < 256; ++value) {
    if (value != 0x1A) table += {static_cast<char>(value), 'x', '\r', '\n'};
  }
  return table +
         "\x1a"
         "yx\r\n";
}

std::string every_byte_swapped() {
  std::string result;
  for (int value = 0; value < 256; ++value) {
    if (value != 0x0A && value != 0x0D && value != 0x1A) {
      result += {'x', static_cast<char>(value), '\r', '\n'};
    }
  }
  return result;
}

std::string every_byte_in_order() {
  std::string table;
  for (int value = 0; value < 256; ++value) table += static_cast<char>(value);
  return table;
}

// 300 pieces of 255 NUL bytes, then a piece of two: only that one is a pair.
constexpr size_t kNulTableBytes = 300 * 255 + 2;

struct Case {
  const char* name;
  std::function<void(const TemporaryDirectory&)> setup;
  std::vector<std::string> arguments;
  int status;
  std::string report;                    // on standard error, without its line feed
  std::optional<std::string> converted;  // uncool.ltr; nothing: not made
};

// 201 characters of directories: with a name of 53 the path is 255 long.
std::string long_directories() { return std::string(100, 'd') + "/" + std::string(100, 'e'); }

std::vector<Case> cases() {
  return {
      {"every byte value as a pair",
       [](const TemporaryDirectory& d) { write_file(d / "t", every_byte_as_a_pair()); },
       {"t"},
       0,
       "",
       every_byte_swapped()},
      {"every byte value in order, no pair",
       [](const TemporaryDirectory& d) { write_file(d / "t", every_byte_in_order()); },
       {"t"},
       0,
       "",
       ""},
      {"NUL bytes",
       [](const TemporaryDirectory& d) { write_file(d / "t", std::string(kNulTableBytes, '\0')); },
       {"t"},
       0,
       "",
       std::string("\0\0\r\n", 4)},
      {"a link loop",
       [](const TemporaryDirectory& d) {
         fs::create_symlink("b", d / "a");
         fs::create_symlink("a", d / "b");
       },
       {"a"},
       76,
       "Error 76  at pgm-ctr: 38 ",
       std::nullopt},
      {"a name of 300 characters is used as its first 255",
       [](const TemporaryDirectory& d) { write_file(d / std::string(255, 'p'), "ab\r\n"); },
       {std::string(300, 'p')},
       0,
       "",
       "ba\r\n"},
      {"a path of 300 characters is used as its first 255",
       [](const TemporaryDirectory& d) {
         fs::create_directories(d / long_directories());
         write_file(d / (long_directories() + "/" + std::string(53, 'f')), "ab\r\n");
       },
       {long_directories() + "/" + std::string(98, 'f')},
       0,
       "",
       "ba\r\n"},
      {"a name with bytes above 127",
       [](const TemporaryDirectory& d) { write_file(d / "t\xe9\xff.ltr", "\xe9\xff\r\n"); },
       {"t\xe9\xff.ltr"},
       0,
       "",
       "\xff\xe9\r\n"},
      {"a name in UTF-8",
       [](const TemporaryDirectory& d) { write_file(d / "\xc3\xa9t\xc3\xa9.ltr", "ab\r\n"); },
       {"\xc3\xa9t\xc3\xa9.ltr"},
       0,
       "",
       "ba\r\n"},
  };
}

TEST(GeneratedTablesTest, RunThroughTheBuiltProgram) {
  for (const Case& c : cases()) {
    TemporaryDirectory directory;
    ASSERT_TRUE(directory.made());
    c.setup(directory);
    const testing::ProcessRun run = run_uncool(directory.path(), c.arguments);
    EXPECT_EQ(run.status, c.status) << c.name;
    // The report, where there is one, comes first; the lines after the run that tell of the table
    // (its line feeds, pairs that do not undo it) are tested elsewhere.
    const std::string first = testing::first_line(run.standard_error);
    EXPECT_EQ(first.starts_with("Error ") ? first : "", c.report.empty() ? "" : c.report + "\n")
        << c.name;
    EXPECT_EQ(run.standard_output, "") << c.name;
    const std::string output = directory / "uncool.ltr";
    if (c.converted) {
      EXPECT_EQ(read_file(output), *c.converted) << c.name;
    } else {
      EXPECT_FALSE(fs::exists(fs::symlink_status(output))) << c.name;
    }
  }
}

// 1 GiB of holes reads as NUL bytes: pieces of 255, none a pair. The program's memory must not
// grow with the table: it stays within a few MiB of a run on a one-line table.
TEST(GeneratedTablesTest, AHugeSparseTableTakesNoMoreMemoryThanASmallOne) {
  TemporaryDirectory directory;
  ASSERT_TRUE(directory.made());
  write_file(directory / "small", "ab\r\n");
  const int fd = ::open((directory / "huge").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  if (::ftruncate(fd, off_t{1} << 30) != 0) {
    ::close(fd);
    GTEST_SKIP() << "no sparse file of 1 GiB here";
  }
  ::close(fd);

  const testing::ProcessRun small = run_uncool(directory.path(), {"small"});
  ASSERT_EQ(small.status, 0);
  const testing::ProcessRun huge = run_uncool(directory.path(), {"huge"});
  EXPECT_EQ(huge.status, 0);
  EXPECT_EQ(huge.standard_error, "");
  EXPECT_EQ(read_file(directory / "uncool.ltr"), "");
  EXPECT_LT(huge.max_resident_kib, small.max_resident_kib + 8 * 1024)
      << "a small table took " << small.max_resident_kib << " KiB";
}

}  // namespace
}  // namespace uncool
