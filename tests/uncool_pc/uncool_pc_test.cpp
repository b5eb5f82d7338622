// uncool-pc's command line and its own exit statuses, beyond those the scenario files check.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/host_test_files.h"
#include "support/launcher.h"
#include "support/shell_quoted.h"
#include "support/uncool_process.h"

namespace uncool::sim {
namespace {

namespace files = host::testing;

// States no expectation, so a plain run of it gives status 0 while --check counts it as failed. In
// the raw string \r\n stays a JSON escape, which the JSON parser turns into CR and LF.
constexpr char kScenario[] = R"({"tail": " T.LTR", "files": {"T.LTR": "ab\r\n"}})";

// A scenario that states what the run must give.
constexpr char kHeldScenario[] =
    R"({"tail": " T.LTR", "files": {"T.LTR": "ab\r\n"}, "expect": {"exit_code": 0}})";

// A Hercules card in mode 2: the retrace wait of the first cell never ends.
constexpr char kHangingScenario[] =
    R"({"display": {"adapter": "hercules", "mode": 2}, "tail": "T.LTR", "files": {"T.LTR": ""}})";

// Runs uncool-pc in place of whatever program the options name and passes the rest of them on. The
// options are taken by value, so the caller's copy keeps its own program. The tests name their
// files without a path, and rely on the run taking place in the given directory.
testing::ProcessRun run_uncool_pc(const std::string& directory,
                                  const std::vector<std::string>& arguments,
                                  testing::ProcessOptions options = {}) {
  options.program = UNCOOL_PC_BINARY;
  return testing::run_uncool(directory, arguments, options);
}

// --help and --version are the whole command line, --view comes with one scenario and --check
// with one or more; before "--", a word that begins with "-" is an option, and one not known is
// named with the nearest option before the usage. The scenario comes from a file, or from
// standard input for "-".
TEST(UncoolPc, TheCommandLine) {
  // One command line, its exit status and how each output stream begins. Only the beginning is
  // compared, so that a long transcript or usage can be given by its first lines. An empty
  // beginning is stricter: that stream must then be empty.
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    // In this table 0 is a run told or checks that hold, 1 a check that fails, 2 a command line or
    // scenario that cannot be used, 3 a program that waits for ever, and 4 a report that cannot be
    // written.
    int status;
    std::string output_begins;  // standard output
    std::string error_begins;   // standard error
  };
  // With two jobs the results are still expected in the order of the arguments. A report file that
  // cannot be written gives status 4 although the check itself held, and the results still reach
  // standard output.
  const Case cases[] = {
      {"help", {"--help"}, 0, "Usage: uncool-pc [--view [--html]] SCENARIO.json\n", ""},
      {"version", {"--version"}, 0, "uncool-pc " UNCOOL_VERSION "\nCopyright (C) 2026", ""},
      {"a scenario", {"s.json"}, 0, "{\n  \"exit_code\": 0,\n  \"terminated_by\": \"4Ch\",", ""},
      {"standard input", {"-"}, 0, "{", ""},
      {"a scenario named --help", {"./--help"}, 0, "{", ""},
      {"a missing scenario",
       {"nosuch.json"},
       2,
       "",
       "uncool-pc: cannot read nosuch.json: No such file or directory\n"},
      {"a directory", {"."}, 2, "", "uncool-pc: cannot read .: Is a directory\n"},
      {"a scenario named --help after --", {"--", "--help"}, 0, "{", ""},
      {"an option in another case",
       {"--HELP"},
       2,
       "",
       "uncool-pc: unknown option '--HELP'; did you mean '--help'?\nUsage: uncool-pc"},
      {"a mistyped option",
       {"--veiw", "s.json"},
       2,
       "",
       "uncool-pc: unknown option '--veiw'; did you mean '--view'?\nUsage: uncool-pc [--view "
       "[--html]] SCENARIO.json\n"},
      {"a mistyped option with a value",
       {"--check", "--junt=r.xml", "s.json"},
       2,
       "",
       "uncool-pc: unknown option '--junt=r.xml'; did you mean '--junit'?\n"},
      {"an option near none",
       {"--frobnicate", "s.json"},
       2,
       "",
       "uncool-pc: unknown option '--frobnicate'\nUsage: uncool-pc"},
      {"a short option not known", {"-x", "s.json"}, 2, "", "uncool-pc: unknown option '-x'\n"},
      {"no scenario", {}, 2, "", "Usage: uncool-pc [--view [--html]] SCENARIO.json\n"},
      {"two scenarios",
       {"s.json", "s.json"},
       2,
       "",
       "Usage: uncool-pc [--view [--html]] SCENARIO.json\n"},
      {"help with more words",
       {"--help", "s.json"},
       2,
       "",
       "uncool-pc: --help goes alone\nUsage: uncool-pc"},
      {"view without a scenario",
       {"--view"},
       2,
       "",
       "Usage: uncool-pc [--view [--html]] SCENARIO.json\n"},
      {"a scenario named --view", {"./--view"}, 0, "{", ""},
      {"a view", {"--view", "s.json"}, 0, "+", ""},
      {"a view of standard input", {"--view", "-"}, 0, "+", ""},
      {"a view of a scenario named --help", {"--view", "./--help"}, 0, "+", ""},
      {"a view as a page", {"--view", "--html", "s.json"}, 0, "<!DOCTYPE html>\n", ""},
      {"a page without a view",
       {"--html", "s.json"},
       2,
       "",
       "uncool-pc: --html goes with --view, or --html FILE with --check\n"},
      {"a view of a missing scenario",
       {"--view", "nosuch.json"},
       2,
       "",
       "uncool-pc: cannot read nosuch.json: No such file or directory\n"},
      {"a view of an invalid scenario",
       {"--view", "bad.json"},
       2,
       "",
       "uncool-pc: bad.json:1:12: field 'memory': expected a whole number\n"},
      {"a view of a program that waits for ever",
       {"--view", "hang.json"},
       3,
       "+",
       "uncool-pc: the program waits for ever: a change of the display status register at 3DAh\n"},
      {"two views", {"--view", "s.json", "s.json"}, 2, "", "Usage: uncool-pc"},
      {"a check that holds",
       {"--check", "held.json"},
       0,
       "ok held.json\nchecked 1 scenario: 1 ok, 0 failed\n",
       ""},
      {"a check that fails among several",
       {"--check", "held.json", "s.json", "-"},
       1,
       "ok held.json\nFAIL s.json\n  states no expectation: no 'expect' field and no "
       "s.expect.json\nok -\nchecked 3 scenarios: 2 ok, 1 failed\n",
       ""},
      {"a check of nothing", {"--check"}, 2, "", "uncool-pc: --check wants scenarios to check\n"},
      {"a check of a view",
       {"--check", "--view", "s.json"},
       2,
       "",
       "uncool-pc: --view and --check do not go together\n"},
      {"a check of a scenario named --view", {"--check", "--", "--view"}, 0, "ok --view\n", ""},
      {"a check on two jobs",
       {"--check", "-j", "2", "held.json", "-"},
       0,
       "ok held.json\nok -\n",
       ""},
      {"a check on two jobs, joined", {"--check", "-j2", "held.json"}, 0, "ok held.json\n", ""},
      {"a check on two jobs, long", {"--check", "--jobs=2", "held.json"}, 0, "ok held.json\n", ""},
      {"no jobs",
       {"--check", "-j", "0", "held.json"},
       2,
       "",
       "uncool-pc: -j wants a number of jobs from 1 to 1024, not '0'\n"},
      {"jobs not a number",
       {"--check", "-jx", "held.json"},
       2,
       "",
       "uncool-pc: -j wants a number of jobs from 1 to 1024, not 'x'\n"},
      {"jobs without a number",
       {"--check", "held.json", "-j"},
       2,
       "",
       "uncool-pc: -j wants a number of jobs\n"},
      {"jobs without a check", {"-j", "2", "s.json"}, 2, "", "uncool-pc: -j goes with --check\n"},
      {"tap without a check", {"--tap", "s.json"}, 2, "", "uncool-pc: --tap goes with --check\n"},
      {"a report without its file",
       {"--check", "held.json", "--junit"},
       2,
       "",
       "uncool-pc: --junit wants the report's file\n"},
      {"a report that cannot be written",
       {"--check", "--junit", "nodir/r.xml", "held.json"},
       4,
       "ok held.json\nchecked 1 scenario: 1 ok, 0 failed\n",
       "uncool-pc: cannot write nodir/r.xml: No such file or directory\n"},
      {"a check in TAP",
       {"--check", "--tap", "held.json"},
       0,
       "TAP version 13\n1..1\nok 1 - held.json\n# checked 1 scenario: 1 ok, 0 failed\n",
       ""},
  };
  // Each case gets a new directory with the same files, so no run can see what an earlier one
  // left. The names nosuch.json and nodir must stay absent from it, as the cases for missing files
  // count on that.
  for (const Case& c : cases) {
    const files::TemporaryDirectory directory("uncool-pc-line-");
    ASSERT_TRUE(directory.made());
    files::write_file(directory / "s.json", kScenario);
    // This file and the next have the names of options. They are reached as scenarios through "./"
    // or after "--"; the bare word stays the option.
    files::write_file(directory / "--help", kScenario);
    // Holds the scenario with an expectation, because the case that checks it after "--" wants "ok
    // --view".
    files::write_file(directory / "--view", kHeldScenario);
    // The value starts at column 12: the brace is 1, the quoted key 2 to 9, the colon 10 and the
    // blank 11. The expected message names that place as 1:12, so a change to this text moves it.
    files::write_file(directory / "bad.json", R"({"memory": "much"})");
    files::write_file(directory / "hang.json", kHangingScenario);
    testing::ProcessOptions options;
    files::write_file(directory / "held.json", kHeldScenario);
    // Each case is given this input, whether or not its arguments hold "-". It is the scenario
    // with an expectation, so that "-" under --check comes out as ok.
    options.standard_input = kHeldScenario;
    const testing::ProcessRun run = run_uncool_pc(directory.path(), c.arguments, options);
    // Ends the whole test, since the status and output of a run that never started would tell
    // nothing.
    ASSERT_TRUE(run.started) << c.name;
    EXPECT_EQ(run.status, c.status) << c.name << "; stderr: " << run.standard_error;
    // substr gives what there is when the output is shorter than the expected beginning, so a
    // short output fails the comparison and does not throw.
    EXPECT_EQ(run.standard_output.substr(0, c.output_begins.size()), c.output_begins) << c.name;
    // An empty beginning matches any output in the comparison above, so emptiness needs this check
    // of its own. Standard error is treated in the same way below.
    if (c.output_begins.empty()) {
      EXPECT_EQ(run.standard_output, "") << c.name;
    }
    EXPECT_EQ(run.standard_error.substr(0, c.error_begins.size()), c.error_begins) << c.name;
    if (c.error_begins.empty()) {
      EXPECT_EQ(run.standard_error, "") << c.name;
    }
  }
}

// A view of a run the machine stopped tells that the program gave no exit code and what it waits
// for.
TEST(UncoolPc, AViewOfAHangSaysWhatTheProgramWaitsFor) {
  const files::TemporaryDirectory directory("uncool-pc-hang-");
  ASSERT_TRUE(directory.made());
  files::write_file(directory / "hang.json", kHangingScenario);
  // Only standard output is kept here; the status 3 and the message on standard error are held by
  // the command line table.
  const std::string view = run_uncool_pc(directory.path(), {"--view", "hang.json"}).standard_output;
  // The newline at the front ties "exit code" to the start of a line, and the line that tells how
  // the run ended must follow directly.
  EXPECT_NE(view.find("\nexit code: none\nended: never: the program waits for ever for a change "
                      "of the display status register at 3DAh\n"),
            std::string::npos)
      << view;
}

// The help fits a terminal of 80 columns and names the options, the statuses and the guides.
TEST(UncoolPc, HelpNamesTheOptionsTheStatusesAndTheGuides) {
  const files::TemporaryDirectory directory("uncool-pc-help-");
  ASSERT_TRUE(directory.made());
  const std::string help = run_uncool_pc(directory.path(), {"--help"}).standard_output;
  // The documentation directory is a string literal joined to the file name when the test is
  // compiled, so the help has to show the guide's full installed path and not just its name.
  for (const char* part : {"--view", "--version", "\"-\"", "Exit status", "waits for ever",
                           UNCOOL_INSTALLED_DOC_DIR "/scenario.md", "man uncool-pc"}) {
    EXPECT_NE(help.find(part), std::string::npos) << part;
  }
  // getline drops the newline, so a line of exactly 80 characters passes. The size counts bytes: a
  // character beyond ASCII would count more than once, which only makes the limit tighter.
  std::istringstream lines(help);
  for (std::string line; std::getline(lines, line);) {
    EXPECT_LE(line.size(), 80u) << line;
  }
}

// A transcript that standard output does not take is a failure, not a run told.
TEST(UncoolPc, ATranscriptThatCannotBeWrittenGivesStatus4) {
  // On Linux each write to /dev/full fails as if the disk were full. Where the device is absent
  // the test is skipped, not failed.
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  const files::TemporaryDirectory directory("uncool-pc-full-");
  ASSERT_TRUE(directory.made());
  // std::system runs the command in the test's own working directory, unlike run_uncool_pc, so
  // both files are named with their directory.
  const std::string scenario = directory / "s.json";
  const std::string error = directory / "stderr";
  files::write_file(scenario, R"({"tail": " T.LTR", "files": {"T.LTR": "ab\r\n"}})");

  // The shell makes the redirections: standard output goes to the full device and standard error
  // to a file that is read back below. The paths are quoted so that the shell takes each as one
  // word.
  const std::string command = testing::launched_command(UNCOOL_PC_BINARY) + " " +
                              testing::shell_quoted(scenario) + " >/dev/full 2>" +
                              testing::shell_quoted(error);
  const int status = std::system(command.c_str());

  // WEXITSTATUS has a meaning only when WIFEXITED holds, so this check comes first and ends the
  // test if it fails. The status is the shell's, which passes on that of the command it ran.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 4);
  EXPECT_EQ(files::read_file(error), "uncool-pc: cannot write the transcript to standard output\n");
}

// A reader that has gone (uncool-pc ... | head -c 0) is a transcript not written, not a death by
// SIGPIPE.
TEST(UncoolPc, AReaderThatHasGoneGivesStatus4) {
  const files::TemporaryDirectory directory("uncool-pc-pipe-");
  ASSERT_TRUE(directory.made());
  files::write_file(directory / "s.json", R"({"tail": " T.LTR", "files": {"T.LTR": "ab\r\n"}})");
  int ends[2] = {-1, -1};
  // The reading end is closed before the first run. While it stayed open, a short transcript would
  // fit in the pipe's buffer and the write would succeed. With no reader left, a write raises
  // SIGPIPE, which ends a process by default, or fails with EPIPE where that signal is ignored.
  ASSERT_EQ(::pipe(ends), 0);
  ::close(ends[0]);
  struct Case {
    std::vector<std::string> arguments;
    std::string report;
  };
  const Case cases[] = {
      {{"s.json"}, "uncool-pc: cannot write the transcript to standard output\n"},
      {{"--view", "s.json"}, "uncool-pc: cannot write the view to standard output\n"},
  };
  for (const Case& c : cases) {
    testing::ProcessOptions options;
    // Both runs write to this same end, so it is closed only after the loop.
    options.standard_output = ends[1];
    const testing::ProcessRun run = run_uncool_pc(directory.path(), c.arguments, options);
    ASSERT_TRUE(run.started) << c.report;
    EXPECT_EQ(run.status, 4) << c.report;
    // Here the whole of standard error is compared, not just its beginning, so nothing may be
    // printed besides the one message.
    EXPECT_EQ(run.standard_error, c.report);
  }
  ::close(ends[1]);
}

}  // namespace
}  // namespace uncool::sim
