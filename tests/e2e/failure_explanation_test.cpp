// After the report, the built uncool says on standard error, in one line, what failed; and of a
// table whose lines end in LF alone, that they are no lines to it. The report stays the first line.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/host_test_files.h"
#include "support/uncool_process.h"

namespace uncool {
namespace {

using host::testing::TemporaryDirectory;
using host::testing::write_file;
using testing::ProcessRun;
using testing::run_uncool;

std::string lf_line(const std::string& name) {
  return "uncool: " + name +
         ": no line ends in a carriage return (CR); lines ending in LF alone are not lines here. "
         "Add the CRs first: sed 's/$/\\r/' " +
         name + " > dos.ltr; then: uncool dos.ltr\n";
}

std::string lf_cr_line(const std::string& name) {
  return "uncool: " + name +
         ": no pair was converted, and its line feeds (LF) are part of its lines: a line ends in "
         "CR or CR LF here, and an LF before the CR belongs to the line. Make the line ends CR LF "
         "first: sed 's/\\r//g; s/$/\\r/' " +
         name + " > dos.ltr; then: uncool dos.ltr\n";
}

TEST(FailureExplanationTest, TheReportIsFollowedByWhatFailedInWords) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    int status;
    std::string standard_error;
  };
  const Case cases[] = {
      {"a table that does not exist",
       {"nosuch.ltr"},
       53,
       "Error 53  at pgm-ctr: 38 \nuncool: nosuch.ltr: the table does not exist (error 53)\n"},
      {"no table",
       {},
       64,
       "Error 64  at pgm-ctr: 38 \nuncool: no table named (error 64)\n"
       "Try 'uncool --help' for more information.\n"},
      {"an option that is no option",
       {"-x"},
       53,
       "Error 53  at pgm-ctr: 38 \nuncool: -x: the table does not exist (error 53)\n"
       "uncool: the only options are --help and --version; a table whose name begins with '-' "
       "is named as ./-x\n"},
      {"words joined into one name",
       {"my", "table.ltr"},
       53,
       "Error 53  at pgm-ctr: 38 \nuncool: 'my table.ltr': the table does not exist (error 53)\n"},
      {"a full disk",
       {"table.ltr"},
       61,
       "Error 61  at pgm-ctr: 182 \nuncool: uncool.ltr: the disk is full (error 61)\n"},
      {"a missing serial port",
       {"COM1:9600,N,8,1"},
       68,
       "Error 68  at pgm-ctr: 38 \n"
       "uncool: COM1:9600,N,8,1: the serial port is not present: "
       "UNCOOL_COM1=/nonexistent/uncool-serial-port: no such device (error 68)\n"},
      {"a table with line feeds alone", {"lf.ltr"}, 0, lf_line("lf.ltr")},
      {"a table that converts", {"cr.ltr"}, 0, ""},
  };
  for (const Case& c : cases) {
    TemporaryDirectory directory;
    ASSERT_TRUE(directory.made());
    write_file(directory / "table.ltr", "ab\r\n");
    write_file(directory / "lf.ltr", "ab\ncd\n");
    write_file(directory / "cr.ltr", "ab\r\ncd\n");
    if (c.arguments == std::vector<std::string>{"table.ltr"}) {
      std::filesystem::create_symlink("/dev/full", directory / "uncool.ltr");
    }
    const ProcessRun run = run_uncool(directory.path(), c.arguments);
    EXPECT_EQ(run.status, c.status) << c.name;
    EXPECT_EQ(run.standard_error, c.standard_error) << c.name;
  }
}

// Line feeds alone are named whatever the table is read from, once the report has been given;
// a pipe's are those of its copy. Line feeds that are part of lines although CRs came are named
// where no pair came of the table.
TEST(FailureExplanationTest, LineFeedsAloneAreNamedAfterTheRun) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::string standard_input;
    std::string standard_error;
  };
  // Longer than a piece of 255 characters: one long line read in pieces.
  std::string long_table;
  while (long_table.size() < 257) long_table += "ab\n";
  const Case cases[] = {
      {"a pipe", {"-"}, "ab\ncd\n", lf_line("-")},
      {"a name with a blank", {"my", "lf.ltr"}, "", lf_line("'my lf.ltr'")},
      {"a long table", {"long.ltr"}, "", lf_line("long.ltr")},
      {"a carriage return after the line feeds", {"-"}, "ab\ncd\r\n", lf_cr_line("-")},
      {"LF CR line ends", {"-"}, "ab\n\rcd\n\r", lf_cr_line("-")},
      {"LF CR line ends that still give a pair", {"-"}, "ab\n\rcd\n\r\rxy\r", ""},
      {"CR LF line ends", {"-"}, "ab\r\ncd\r\n\n\n", ""},
      {"CR LF line ends and no pair", {"-"}, "abc\r\ncde\r\n", ""},
  };
  for (const Case& c : cases) {
    TemporaryDirectory directory;
    ASSERT_TRUE(directory.made());
    write_file(directory / "my lf.ltr", "ab\n");
    write_file(directory / "long.ltr", long_table);
    testing::ProcessOptions options;
    options.standard_input = c.standard_input;
    const ProcessRun run = run_uncool(directory.path(), c.arguments, options);
    EXPECT_EQ(run.status, 0) << c.name;
    EXPECT_EQ(run.standard_error, c.standard_error) << c.name;
  }
}

// A run-time error and line feeds alone: the report, the line for the error, then the one for
// the line ends.
TEST(FailureExplanationTest, TheLineEndsComeAfterTheFailure) {
  TemporaryDirectory directory;
  ASSERT_TRUE(directory.made());
  // A piece of 255 characters, then "b" LF: a pair, whose write meets the full disk.
  write_file(directory / "lf.ltr", std::string(255, 'a') + "b\n");
  std::filesystem::create_symlink("/dev/full", directory / "uncool.ltr");
  const ProcessRun run = run_uncool(directory.path(), {"lf.ltr"});
  EXPECT_EQ(run.status, 61);
  EXPECT_EQ(run.standard_error, "Error 61  at pgm-ctr: 182 \n"
                                "uncool: uncool.ltr: the disk is full (error 61)\n" +
                                    lf_line("lf.ltr"));
}

}  // namespace
}  // namespace uncool
