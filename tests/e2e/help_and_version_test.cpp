// `uncool --help`, `uncool --version` and `uncool -` are read as such only when the whole command
// line is that word; a table of that name is still reached as ./--help or ./-.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "replies/version_notice.h"
#include "support/host_test_files.h"
#include "support/read_until_end.h"
#include "support/uncool_process.h"

namespace uncool {
namespace {

using host::testing::read_file;
using host::testing::TemporaryDirectory;
using host::testing::write_file;
using testing::run_uncool;

TEST(HelpAndVersionTest, OnlyTheWholeCommandLineAsks) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    int status;
    std::string output_begins;  // standard output
    std::string report;         // standard error
    std::string converted;      // uncool.ltr; empty: not made
  };
  const Case cases[] = {
      {"help", {"--help"}, 0, "Usage: uncool TABLE\n", "", ""},
      {"version", {"--version"}, 0, version_notice("uncool"), "", ""},
      {"a table named --help", {"./--help"}, 0, "", "", "ba\r\n"},
      {"a table named --version", {"./--version"}, 0, "", "", "dc\r\n"},
      {"more words name a table", {"--help", "me"}, 53, "", "Error 53  at pgm-ctr: 38 \n", ""},
      {"another case names a table", {"--HELP"}, 0, "", "", "ba\r\n"},
      {"a single dash names a table", {"-help"}, 53, "", "Error 53  at pgm-ctr: 38 \n", ""},
  };
  for (const Case& c : cases) {
    TemporaryDirectory directory;
    ASSERT_TRUE(directory.made());
    write_file(directory / "--help", "ab\r\n");
    write_file(directory / "--version", "cd\r\n");
    const testing::ProcessRun run = run_uncool(directory.path(), c.arguments);
    EXPECT_EQ(run.status, c.status) << c.name;
    EXPECT_EQ(run.standard_output.substr(0, c.output_begins.size()), c.output_begins) << c.name;
    if (c.output_begins.empty()) {
      EXPECT_EQ(run.standard_output, "") << c.name;
    }
    EXPECT_EQ(testing::first_line(run.standard_error), c.report) << c.name;
    const std::string output = directory / "uncool.ltr";
    if (c.converted.empty()) {
      EXPECT_FALSE(std::filesystem::exists(output)) << c.name;
    } else {
      EXPECT_EQ(read_file(output), c.converted) << c.name;
    }
    EXPECT_EQ(read_file(directory / "--help"), "ab\r\n") << c.name;
  }
}

// A reply that cannot be written is a failure, told as the core utilities tell it, whatever
// stops it: a full disk, a pipe whose reader has gone (not a death by SIGPIPE), the file size
// limit (not a death by SIGXFSZ), or a standard output that is closed, which a reply does not
// open on /dev/null as a run does; both programs.
TEST(HelpAndVersionTest, AReplyThatCannotBeWrittenFails) {
  struct Output {
    const char* name;
    const char* reason;
  };
  const Output outputs[] = {{"/dev/full", "No space left on device"},
                            {"a pipe whose reader has gone", "Broken pipe"},
                            {"a file at the size limit", "File too large"},
                            {"closed", "Bad file descriptor"}};
  struct Case {
    const char* program_name;
    std::string program;
    const char* word;
  };
  const Case cases[] = {
      {"uncool", UNCOOL_BINARY, "--help"},
      {"uncool", UNCOOL_BINARY, "--version"},
      {"uncool-pc", UNCOOL_PC_BINARY, "--help"},
      {"uncool-pc", UNCOOL_PC_BINARY, "--version"},
  };
  for (const Output& o : outputs) {
    for (const Case& c : cases) {
      const std::string name = std::string(c.program_name) + " " + c.word + " to " + o.name;
      SCOPED_TRACE(name);
      TemporaryDirectory directory;
      ASSERT_TRUE(directory.made());
      testing::ProcessOptions options;
      options.program = c.program;
      int output = -1;
      int told[2] = {-1, -1};
      if (o.name == std::string("/dev/full")) {
        output = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
        if (output < 0) GTEST_SKIP() << "no /dev/full here";
      } else if (o.name == std::string("a pipe whose reader has gone")) {
        int ends[2];
        ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
        ::close(ends[0]);
        output = ends[1];
      } else if (o.name == std::string("a file at the size limit")) {
        output = ::open((directory / "reply.txt").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        options.file_size_limit = 0;
        // Which a memory file would meet too: the message goes through a pipe.
        ASSERT_EQ(::pipe2(told, O_CLOEXEC), 0);
        options.standard_error = told[1];
      } else {
        options.standard_output_closed = true;
      }
      options.standard_output = output;
      const testing::ProcessRun run = run_uncool(directory.path(), {c.word}, options);
      if (output >= 0) ::close(output);
      std::string message = run.standard_error;
      if (told[0] >= 0) {
        ::close(told[1]);
        message = testing::read_until_end(told[0]);
        ::close(told[0]);
      }
      EXPECT_EQ(run.ending_signal, 0) << "killed by signal " << run.ending_signal;
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(message, std::string(c.program_name) + ": write error: " + o.reason + "\n");
    }
  }
}

// The usage says what the program does, where the result goes, what the statuses mean and where
// the manual is, in lines that a terminal of 80 columns does not wrap.
TEST(HelpAndVersionTest, UsageNamesTheOutputTheStatusesAndTheManual) {
  TemporaryDirectory directory;
  ASSERT_TRUE(directory.made());
  const std::string usage = run_uncool(directory.path(), {"--help"}).standard_output;
  for (const char* part :
       {"uncool.ltr", "Exit status", "128 plus the signal's number", "129, 130, 131, 143",
        "SIGQUIT", "Ctrl-Z", "fg resumes", "standard input", "man uncool", "CR LF",
        "COM1:", "stty -F DEVICE raw"}) {
    EXPECT_NE(usage.find(part), std::string::npos) << part;
  }
  std::istringstream lines(usage);
  for (std::string line; std::getline(lines, line);) {
    EXPECT_LE(line.size(), 80u) << line;
  }
}

// "-" as the whole command line reads the table from standard input, as a filter does; a file of
// that name is reached as ./-, and "-" with more words is the start of a table's name.
TEST(HelpAndVersionTest, ADashAloneReadsStandardInput) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::string converted;  // uncool.ltr
  };
  const Case cases[] = {
      {"a dash alone reads the pipe", {"-"}, "ba\r\n"},
      {"a file named -", {"./-"}, "dc\r\n"},
      {"more words name a table", {"-", "x"}, "fe\r\n"},
  };
  for (const Case& c : cases) {
    TemporaryDirectory directory;
    ASSERT_TRUE(directory.made());
    write_file(directory / "-", "cd\r\n");
    write_file(directory / "- x", "ef\r\n");
    testing::ProcessOptions options;
    options.standard_input = "ab\r\n";
    const testing::ProcessRun run = run_uncool(directory.path(), c.arguments, options);
    EXPECT_EQ(run.status, 0) << c.name;
    EXPECT_EQ(run.standard_error, "") << c.name;
    EXPECT_EQ(read_file(directory / "uncool.ltr"), c.converted) << c.name;
  }
}

}  // namespace
}  // namespace uncool
