// Runs the built program in a fresh directory, without a terminal and on a pseudo-terminal, and
// checks its exit status, what it showed and the files it left.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/host_test_files.h"
#include "support/launcher.h"
#include "support/process_status.h"
#include "support/uncool_process.h"

namespace uncool {
namespace {

using host::testing::read_file;
using host::testing::repeated;
using host::testing::TemporaryDirectory;
using host::testing::write_file;
using testing::ProcessRun;
using testing::Streams;
namespace fs = std::filesystem;

// The worked example: comments, pairs and lines of every other length, and what it gives.
constexpr char kWorkedExample[] =
    "// comment\r\nab\r\nQz\r\n//\r\n/x\r\na\r\n\r\nabc\r\nab \r\n b\r\n";
constexpr char kWorkedResult[] = "ba\r\nzQ\r\nx/\r\nb \r\n";

testing::ProcessOptions options_for(const std::optional<std::string>& input,
                                    const std::vector<std::string>& extra_environment,
                                    Streams streams) {
  testing::ProcessOptions options;
  options.environment = extra_environment;
  options.standard_input = input;
  options.streams = streams;
  return options;
}

// Without a terminal: a new session, so /dev/tty cannot open; output caught in memory files, or
// standard output and standard error closed.
ProcessRun run_without_terminal(const std::string& directory,
                                const std::vector<std::string>& arguments,
                                const std::optional<std::string>& input,
                                const std::vector<std::string>& extra_environment = {},
                                Streams streams = Streams::kCaught) {
  return testing::run_uncool(directory, arguments, options_for(input, extra_environment, streams));
}

// On a pseudo-terminal that is the child's controlling terminal and its standard streams; standard
// error may instead go to a file, caught in `standard_error`. Nothing when no pseudo-terminal can
// be made.
std::optional<ProcessRun> run_on_terminal(const std::string& directory,
                                          const std::vector<std::string>& arguments,
                                          const std::optional<std::string>& input,
                                          const std::vector<std::string>& extra_environment = {},
                                          Streams streams = Streams::kTerminal) {
  ProcessRun run =
      testing::run_uncool(directory, arguments, options_for(input, extra_environment, streams));
  if (!run.started) return std::nullopt;
  return run;
}

struct Case {
  const char* name;
  std::function<void()> setup;  // run in the fresh directory
  std::vector<std::string> arguments;
  std::optional<std::string> standard_input;
  int status;
  std::string report;  // the text shown, empty for a good run
  // Files the run must leave, with their bytes; no bytes: the file must not exist.
  std::vector<std::pair<std::string, std::optional<std::string>>> files;
  // What a good run says on standard error: of a table whose lines end in LF alone, that they do.
  std::string note = "";
};

const std::vector<Case>& cases() {
  static const std::vector<Case> all = {
      {"missing table",
       [] {},
       {"nope.ltr"},
       std::nullopt,
       53,
       "Error 53  at pgm-ctr: 38 ",
       {{"uncool.ltr", std::nullopt}}},
      {"empty command tail",
       [] {},
       {},
       std::nullopt,
       64,
       "Error 64  at pgm-ctr: 38 ",
       {{"uncool.ltr", std::nullopt}}},
      {"missing directory",
       [] {},
       {"nodir/table.ltr"},
       std::nullopt,
       76,
       "Error 76  at pgm-ctr: 38 ",
       {{"uncool.ltr", std::nullopt}}},
      {"a directory as the table",
       [] { fs::create_directory("sub"); },
       {"sub"},
       std::nullopt,
       75,
       "Error 75  at pgm-ctr: 38 ",
       {{"uncool.ltr", std::nullopt}}},
      {"its own output as the table",
       [] { write_file("uncool.ltr", "ab\r\ncd\r\n"); },
       {"uncool.ltr"},
       std::nullopt,
       75,
       "Error 75  at pgm-ctr: 63 ",
       {{"uncool.ltr", "ab\r\ncd\r\n"}}},
      {"a full disk",
       [] {
         write_file("table.ltr", "ab\r\n");
         fs::create_symlink("/dev/full", "uncool.ltr");
       },
       {"table.ltr"},
       std::nullopt,
       61,
       "Error 61  at pgm-ctr: 182 ",
       {}},
      {"lines written before a run-time error stay",
       // The piece of 255 ends with the third block; the next block holds only the end mark.
       [] {
         write_file("table.ltr", repeated("ab\r\n", 32) + "\r" + std::string(255, 'q') + "\x1a");
       },
       {"table.ltr"},
       std::nullopt,
       62,
       "Error 62  at pgm-ctr: 85 ",
       {{"uncool.ltr", repeated("ba\r\n", 32)}}},
      {"a name given in another case",
       [] { write_file("table.ltr", "ab\r\n"); },
       {"TABLE.LTR"},
       std::nullopt,
       0,
       "",
       {{"uncool.ltr", "ba\r\n"}}},
      {"the output in another case is used and emptied",
       [] {
         write_file("table.ltr", "ab\r\n");
         write_file("Uncool.Ltr", "old text\r\n");
       },
       {"table.ltr"},
       std::nullopt,
       0,
       "",
       {{"Uncool.Ltr", "ba\r\n"}, {"uncool.ltr", std::nullopt}}},
      {"a pipe as the table",
       [] {},
       {"/dev/stdin"},
       std::string("ab\r\n"),
       0,
       "",
       {{"uncool.ltr", "ba\r\n"}}},
      {"a file under /proc as the table, which cannot tell its size",
       [] {},
       {"/proc/version"},
       std::nullopt,
       0,
       "",
       {{"uncool.ltr", ""}},
       "uncool: /proc/version: no line ends in a carriage return (CR); lines ending in LF alone "
       "are not lines here. Add the CRs first: sed 's/$/\\r/' /proc/version > dos.ltr; then: "
       "uncool dos.ltr\n"},
      {"the worked example",
       [] { write_file("table.ltr", kWorkedExample); },
       {"table.ltr"},
       std::nullopt,
       0,
       "",
       {{"uncool.ltr", kWorkedResult}},
       // Its pairs "ab" and " b" both replace by b.
       "uncool: uncool.ltr does not undo table.ltr: there b replaces both a (line 2) and ' ' "
       "(line 10)\n"},
      {"a trailing blank of the name is padding",
       [] { write_file("t.ltr", "ab\r\n"); },
       {"t.ltr", ""},
       std::nullopt,
       0,
       "",
       {{"uncool.ltr", "ba\r\n"}}},
      {"of names differing in case the one typed wins",
       [] {
         write_file("Cool.ltr", "ab\r\n");
         write_file("cool.ltr", "cd\r\n");
       },
       {"cool.ltr"},
       std::nullopt,
       0,
       "",
       {{"uncool.ltr", "dc\r\n"}}},
      {"a name typed as no file is spelled takes the first in byte order",
       [] {
         write_file("Cool.ltr", "ab\r\n");
         write_file("cool.ltr", "cd\r\n");
       },
       {"COOL.LTR"},
       std::nullopt,
       0,
       "",
       {{"uncool.ltr", "ba\r\n"}}},
      {"the words of the command line make one name",
       [] { write_file("my table.ltr", "Qz\r\n"); },
       {"my", "table.ltr"},
       std::nullopt,
       0,
       "",
       {{"uncool.ltr", "zQ\r\n"}}},
  };
  return all;
}

std::string trailing_blanks_removed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

void check_files(const Case& c, const TemporaryDirectory& directory) {
  for (const auto& [name, bytes] : c.files) {
    const std::string path = directory / name;
    if (!bytes) {
      EXPECT_FALSE(fs::exists(fs::symlink_status(path))) << c.name << ": " << name;
      continue;
    }
    bool found = false;
    for (const auto& entry : fs::directory_iterator(directory.path())) {
      found = found || entry.path().filename() == name;
    }
    EXPECT_TRUE(found) << c.name << ": " << name << " is missing";
    EXPECT_EQ(read_file(path), *bytes) << c.name << ": " << name;
  }
}

// Whether the case's table is reached through /proc: named under it, or /dev/stdin, a link into
// it.
bool reaches_through_proc(const Case& c) {
  for (const std::string& word : c.arguments) {
    if (word.starts_with("/proc/") || word == "/dev/stdin") return true;
  }
  return false;
}

// Skips the test, once its other cases have run, when some were left out for want of /proc.
#define SKIP_IF_LEFT_OUT(left_out)                                                   \
  if (!(left_out).empty()) {                                                         \
    GTEST_SKIP() << *testing::proc_missing() << ": left out " << (left_out);         \
  }

TEST(UncoolBinaryTest, WithoutATerminalTheReportGoesToStandardError) {
  std::string left_out;
  for (const Case& c : cases()) {
    if (reaches_through_proc(c) && testing::proc_missing()) {
      left_out += std::string(left_out.empty() ? "" : ", ") + c.name;
      continue;
    }
    TemporaryDirectory directory;
    ASSERT_TRUE(directory.made());
    {
      host::testing::WorkingDirectory working(directory.path());
      c.setup();
    }
    const ProcessRun run = run_without_terminal(directory.path(), c.arguments, c.standard_input);
    EXPECT_EQ(run.status, c.status) << c.name;
    EXPECT_EQ(testing::first_line(run.standard_error), c.report.empty() ? c.note : c.report + "\n")
        << c.name;
    EXPECT_EQ(run.standard_output, "") << c.name;
    check_files(c, directory);
  }
  SKIP_IF_LEFT_OUT(left_out);
}

TEST(UncoolBinaryTest, OnATerminalTheScreenIsClearedAndTheCursorHiddenAndGivenBack) {
  if (const auto why = testing::terminal_session_unseen()) GTEST_SKIP() << *why;
  std::string left_out;
  for (const Case& c : cases()) {
    if (reaches_through_proc(c) && testing::proc_missing()) {
      left_out += std::string(left_out.empty() ? "" : ", ") + c.name;
      continue;
    }
    TemporaryDirectory directory;
    ASSERT_TRUE(directory.made());
    {
      host::testing::WorkingDirectory working(directory.path());
      c.setup();
    }
    const std::optional<ProcessRun> run =
        run_on_terminal(directory.path(), c.arguments, c.standard_input);
    if (!run) GTEST_SKIP() << "no pseudo-terminal can be made here";
    EXPECT_EQ(run->status, c.status) << c.name;
    const std::string& shown = run->terminal;
    EXPECT_NE(shown.find("\x1b[H\x1b[2J"), std::string::npos) << c.name << ": no clear";
    const size_t hidden = shown.find("\x1b[?25l");
    const size_t given_back = shown.rfind("\x1b[?25h");
    EXPECT_NE(hidden, std::string::npos) << c.name << ": cursor never hidden";
    EXPECT_NE(given_back, std::string::npos) << c.name << ": cursor never shown";
    EXPECT_LT(hidden, given_back) << c.name;
    if (c.report.empty()) {
      EXPECT_EQ(shown.find("Error"), std::string::npos) << c.name;
    } else {
      const size_t report = shown.find(trailing_blanks_removed(c.report));
      EXPECT_NE(report, std::string::npos) << c.name << ": no report in " << shown;
      EXPECT_LT(report, given_back) << c.name;
      // The shell's prompt must not start after the report's text.
      EXPECT_EQ(shown.back(), '\n') << c.name;
    }
    check_files(c, directory);
  }
  SKIP_IF_LEFT_OUT(left_out);
}

// A disk that fills up: the write of the text that does not fit stops the program, and every
// line written before it is in the file, up to the last byte the disk had room for.
TEST(UncoolBinaryTest, OnAFullDiskEveryLineThatFitIsInTheFile) {
  host::testing::SmallFileSystem disk(16 * 1024);
  if (!disk.made()) GTEST_SKIP() << "no file system can be mounted here";
  TemporaryDirectory tables;
  ASSERT_TRUE(tables.made());
  write_file(tables / "table.ltr", repeated("ab\r\n", 10000));

  const ProcessRun run = run_without_terminal(disk.path(), {tables / "table.ltr"}, std::nullopt);
  EXPECT_EQ(run.status, 61);
  EXPECT_EQ(testing::first_line(run.standard_error), "Error 61  at pgm-ctr: 182 \n");
  const std::string written = read_file(disk / "uncool.ltr");
  EXPECT_EQ(written, repeated("ba\r\n", written.size() / 4));
  EXPECT_EQ(written.size(), 16u * 1024) << "the file holds all the disk had room for";
}

TEST(UncoolBinaryTest, RunOnItsOwnOutputItGivesThePairsBack) {
  TemporaryDirectory directory;
  ASSERT_TRUE(directory.made());
  write_file(directory / "table.ltr", kWorkedExample);
  ASSERT_EQ(run_without_terminal(directory.path(), {"table.ltr"}, std::nullopt).status, 0);
  fs::rename(directory / "uncool.ltr", directory / "inverted.ltr");
  const ProcessRun back = run_without_terminal(directory.path(), {"inverted.ltr"}, std::nullopt);
  EXPECT_EQ(back.status, 0);
  EXPECT_EQ(back.standard_error, "");
  EXPECT_EQ(read_file(directory / "uncool.ltr"), "ab\r\nQz\r\n/x\r\n b\r\n");
}

// A failed start-up check prints its message on standard output, ended by a line feed on Linux,
// opens no file and leaves the terminal as it was: nothing is cleared, the cursor is not touched.
TEST(UncoolBinaryTest, AFailedStartUpCheckPrintsOnlyItsMessage) {
  TemporaryDirectory directory;
  ASSERT_TRUE(directory.made());
  write_file(directory / "table.ltr", "ab\r\n");
  const ProcessRun plain =
      run_without_terminal(directory.path(), {"table.ltr"}, std::nullopt, {"87=N"});
  EXPECT_EQ(plain.status, 1);
  EXPECT_EQ(plain.standard_output, "Missing numeric co-processor\n");
  EXPECT_EQ(plain.standard_error, "");
  EXPECT_FALSE(fs::exists(directory / "uncool.ltr"));

  const std::optional<ProcessRun> on_terminal =
      run_on_terminal(directory.path(), {"table.ltr"}, std::nullopt, {"87=N"});
  if (!on_terminal) GTEST_SKIP() << "no pseudo-terminal can be made here";
  EXPECT_EQ(on_terminal->status, 1);
  // The terminal turns the line feed into CR LF.
  EXPECT_EQ(on_terminal->terminal, "Missing numeric co-processor\r\n");
  EXPECT_FALSE(fs::exists(directory / "uncool.ltr"));
}

// With standard error sent away from the terminal, the report goes there and the terminal is left
// as it was: nothing cleared, the cursor never touched.
TEST(UncoolBinaryTest, OnATerminalWithStandardErrorRedirectedTheReportGoesThere) {
  TemporaryDirectory directory;
  ASSERT_TRUE(directory.made());
  const std::optional<ProcessRun> run = run_on_terminal(
      directory.path(), {"nope.ltr"}, std::nullopt, {}, Streams::kTerminalWithErrorCaught);
  if (!run) GTEST_SKIP() << "no pseudo-terminal can be made here";
  EXPECT_EQ(run->status, 53);
  EXPECT_EQ(testing::first_line(run->standard_error), "Error 53  at pgm-ctr: 38 \n");
  EXPECT_EQ(run->terminal, "");
}

// Closed standard descriptors are opened on /dev/null before anything else, so the first file the
// program opens is not descriptor 1: named as the table, descriptor 1 reads as an empty file.
TEST(UncoolBinaryTest, ClosedStandardDescriptorsAreTakenByNoFileOfTheProgram) {
  TemporaryDirectory directory;
  ASSERT_TRUE(directory.made());
  write_file(directory / "table.ltr", "ab\r\n");
  const ProcessRun converted =
      run_without_terminal(directory.path(), {"table.ltr"}, std::nullopt, {}, Streams::kClosed);
  EXPECT_EQ(converted.status, 0);
  EXPECT_EQ(read_file(directory / "uncool.ltr"), "ba\r\n");

  if (const auto why = testing::proc_missing()) GTEST_SKIP() << *why << ": descriptor 1 by name";
  const ProcessRun through_null = run_without_terminal(directory.path(), {"/proc/self/fd/1"},
                                                       std::nullopt, {}, Streams::kClosed);
  EXPECT_EQ(through_null.status, 0) << "descriptor 1 is /dev/null";
  EXPECT_EQ(read_file(directory / "uncool.ltr"), "");
}

}  // namespace
}  // namespace uncool
