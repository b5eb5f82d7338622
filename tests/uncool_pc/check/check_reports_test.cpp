// uncool-pc --check's reports as their readers take them: the JUnit XML against the JUnit
// schema (xmllint), TAP through Perl's own TAP reader, the progress line on a terminal only.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/host_test_files.h"
#include "support/shell_quoted.h"
#include "support/uncool_process.h"

namespace uncool::sim {
namespace {

namespace files = host::testing;

constexpr char kHeld[] =
    R"({"tail": " T.LTR", "files": {"T.LTR": "ab\r\n"}, "expect": {"exit_code": 0}})";
// The scenario holds no file, so the table NONE is not found and the run ends with 53 and 4Ch.
// Both fields differ, which gives each report a failure of two lines to carry.
constexpr char kFailing[] =
    R"({"tail": "NONE", "expect": {"exit_code": 0, "terminated_by": "00h"}})";

// A suite of one scenario that holds, one that fails, one without an expectation, one that is
// missing, and a name that XML and TAP must quote.
class CheckReports : public ::testing::Test {
 protected:
  // The names also settle the order of the results: "fails", "held" and "states_none" sort that
  // way, and the missing one follows because it is named after the folder.
  void SetUp() override {
    ASSERT_TRUE(directory_.made());
    std::filesystem::create_directories(directory_ / "suite");
    files::write_file(directory_ / "suite/held.scenario.json", kHeld);
    files::write_file(directory_ / "suite/fails <&> #1.scenario.json", kFailing);
    // With no expect field and no expectation file beside it, this one is reported as an error in
    // JUnit and as "not ok" in TAP.
    files::write_file(directory_ / "suite/states_none.scenario.json", R"({"tail": "T"})");
  }

  // Runs the program inside the temporary directory with relative names, so the reports say
  // "suite/held.scenario.json" wherever that directory lies. The caller's options go between
  // --check and the two names.
  testing::ProcessRun check(std::vector<std::string> arguments,
                            testing::Streams streams = testing::Streams::kCaught) {
    testing::ProcessOptions options;
    options.program = UNCOOL_PC_BINARY;
    options.streams = streams;
    arguments.insert(arguments.begin(), "--check");
    arguments.push_back("suite");
    arguments.push_back("missing.scenario.json");
    return testing::run_uncool(directory_.path(), arguments, options);
  }

  std::string path(const std::string& name) const { return directory_ / name; }

 private:
  // GoogleTest builds the fixture anew for each test, so no test finds another's reports here.
  files::TemporaryDirectory directory_{"uncool-pc-reports-"};
};

// Gives the command's exit status, or -1 if it did not exit by itself. std::system returns a wait
// status, from which the exit code may be read only after WIFEXITED.
int shell(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(CheckReports, TheJUnitReportValidatesAgainstTheJUnitSchema) {
  if (shell("command -v xmllint >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xmllint";
  const testing::ProcessRun run = check({"--junit", "report.xml"});
  ASSERT_TRUE(run.started);
  // One scenario of the four holds, so the status is 1; the report is written all the same.
  EXPECT_EQ(run.status, 1) << run.standard_error;
  const std::string schema =
      testing::shell_quoted(UNCOOL_SOURCE_DIR "/tests/uncool_pc/reports/junit.xsd");
  const std::string report = path("report.xml");
  EXPECT_EQ(shell("xmllint --noout --schema " + schema + " " + testing::shell_quoted(report) +
                  " 2>/dev/null"),
            0)
      << files::read_file(report);
  const std::string xml = files::read_file(report);
  // Pieces are looked for one by one, so whatever else the report holds is left to the schema. An
  // expectation that does not hold counts as a failure. A scenario without an expectation and one
  // that cannot be read count as errors, hence 1 and 2 out of 4.
  for (const char* part :
       {R"(<testsuite name="uncool-pc --check" tests="4" failures="1" errors="2")",
        R"(<testcase name="held.scenario.json" classname="suite")",
        R"(<testcase name="fails &lt;&amp;&gt; #1.scenario.json" classname="suite")",
        R"(<failure message="exit_code: expected 0, came 53" type="expectation">)"
        "exit_code: expected 0, came 53\nterminated_by: expected &quot;00h&quot;, came "
        "&quot;4Ch&quot;\n</failure>",
        R"(<error message="states no expectation)",
        R"(<testcase name="missing.scenario.json" classname=".")"}) {
    EXPECT_NE(xml.find(part), std::string::npos) << part << " in\n" << xml;
  }
  // And the schema is no formality: a report with a count that is no number is refused.
  std::string broken = xml;
  // The nine characters are tests="4" with its quotes; the replacement is as long, so only the
  // count changes.
  broken.replace(broken.find(R"(tests="4")"), 9, R"(tests="x")");
  files::write_file(path("broken.xml"), broken);
  // The same command accepted the untouched report above, so a refusal here comes from the changed
  // count and not from a schema that cannot be loaded.
  EXPECT_NE(shell("xmllint --noout --schema " + schema + " " +
                  testing::shell_quoted(path("broken.xml")) + " 2>/dev/null"),
            0);
}

TEST_F(CheckReports, TapIsReadByATapReader) {
  // Loads the module and runs an empty program, so the status tells whether this Perl has it.
  if (shell("perl -MTAP::Parser -e 1 2>/dev/null") != 0) GTEST_SKIP() << "no TAP::Parser";
  // Three jobs may end in another order than they began, yet the tests below are numbered in the
  // order of their paths.
  const testing::ProcessRun run = check({"--tap", "-j", "3"});
  ASSERT_TRUE(run.started);
  EXPECT_EQ(run.status, 1) << run.standard_error;
  files::write_file(path("check.tap"), run.standard_output);
  // What the reader makes of it: the plan, each test's number, whether it passed, its name.
  const std::string reader =
      "perl -MTAP::Parser -e 'local $/; open(F, $ARGV[0]) or die; $p = TAP::Parser->new({tap => "
      "<F>});"
      "while ($r = $p->next) { print $r->number, \" \", ($r->is_ok ? \"ok\" : \"not ok\"), \" \","
      " $r->description, \"\\n\" if $r->is_test; print $r->data->{differences} if $r->is_yaml }"
      "print \"plan \", $p->tests_planned, \", parse errors \", scalar($p->parse_errors), "
      "\"\\n\"' " +
      testing::shell_quoted(path("check.tap")) + " > " + testing::shell_quoted(path("read.txt"));
  // The script stands in single quotes, so the shell leaves Perl's $ variables alone. It prints a
  // line for each test and the differences from its YAML block, then the plan.
  ASSERT_EQ(shell(reader), 0);
  // The reader leaves the backslash before '#' in the name; a bare '#' would begin a TAP
  // directive. No parse errors and a plan of 4 show that the blocks between the tests are well
  // formed too.
  EXPECT_EQ(files::read_file(path("read.txt")),
            "1 not ok - suite/fails <&> \\#1.scenario.json\n"
            "exit_code: expected 0, came 53\nterminated_by: expected \"00h\", came \"4Ch\"\n"
            "2 ok - suite/held.scenario.json\n"
            "3 not ok - suite/states_none.scenario.json\n"
            "states no expectation: no 'expect' field and no suite/states_none.expect.json\n"
            "4 not ok - missing.scenario.json\n"
            "uncool-pc said: uncool-pc: cannot read missing.scenario.json: No such file or "
            "directory\n"
            "plan 4, parse errors 0\n")
      << run.standard_output;
}

// The progress line goes to a terminal, drawn and taken away again; never into a file.
TEST_F(CheckReports, ProgressIsShownOnATerminalOnly) {
  // With one job the scenarios run one after another, so the count passes through "1 of 4".
  const testing::ProcessRun on_terminal = check({"-j", "1"}, testing::Streams::kTerminal);
  if (!on_terminal.started) GTEST_SKIP() << "no pseudo-terminal";
  EXPECT_EQ(on_terminal.status, 1);
  const size_t drawn = on_terminal.terminal.find("\r\x1b[Kchecking: 1 of 4 scenarios done");
  EXPECT_NE(drawn, std::string::npos) << on_terminal.terminal;
  // The sequence returns to the start of the line and erases it. The search begins one past the
  // drawn line, which starts with the same sequence and would otherwise be found again.
  const size_t taken_away = on_terminal.terminal.find("\r\x1b[K", drawn + 1);
  // The erasing has to come before the next result is printed, or that result would be written
  // over the remains of the progress line.
  EXPECT_LT(taken_away, on_terminal.terminal.find("FAIL suite/fails", drawn))
      << on_terminal.terminal;
  // The same run with its streams caught. Standard error stays empty even though a scenario is
  // missing, because that message is part of the report.
  const testing::ProcessRun caught = check({"-j", "1"});
  EXPECT_EQ(caught.standard_error, "");
  EXPECT_EQ(caught.standard_output.find('\x1b'), std::string::npos);
}

}  // namespace
}  // namespace uncool::sim
