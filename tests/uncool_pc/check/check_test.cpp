/*
 * Runs scenarios through check_scenarios and compares the status it returns and the whole text it
 * writes with what is expected. The scenarios and the expectations beside them are written into
 * temporary directories first. Expected texts hold "@" where the directory's path belongs, since
 * that is known only at run time. One table covers single scenarios and the ways an expectation
 * can be missing, doubled or malformed; a second test covers folders, their order and the number
 * of jobs. The rule that names an expectation file is tested by itself.
 */
#include "uncool_pc/check/check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/host_test_files.h"

namespace uncool::sim {
namespace {

namespace files = host::testing;

// States no expectation, so it needs a file beside it to pass. The one below carries its own: the
// table's "ab" comes out as "ba".
constexpr char kConverts[] = R"({"tail": "T.LTR", "files": {"T.LTR": "ab\r\n"}})";
constexpr char kConvertsAndSaysSo[] =
    R"({"tail": "T.LTR", "files": {"T.LTR": "ab\r\n"},
        "expect": {"exit_code": 0, "files.UNCOOL.LTR": "ba\r\n"}})";

// The longer ending ".scenario.json" goes as a whole, otherwise ".json" goes, otherwise nothing,
// and ".expect.json" is added. So a.scenario.json and a.json in one folder would share the same
// expectation file.
TEST(Check, TheExpectationBesideIsNamedForTheScenario) {
  EXPECT_EQ(expectation_path("dir/a.scenario.json"), "dir/a.expect.json");
  EXPECT_EQ(expectation_path("a.json"), "a.expect.json");
  EXPECT_EQ(expectation_path("a"), "a.expect.json");
}

// Each scenario gets its line, with a line for each difference, and the count comes last; the
// status says whether every expectation held.
TEST(Check, EachScenarioIsOkOrFailsWithWhatDiffers) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;  // name in the directory, content
    // Names from the directory in the order they are checked; none.json is among them without
    // being written.
    std::vector<std::string> checked;
    int status;
    std::string output;  // "@" stands for the directory
  };
  // An empty expectation is not the same as none: b.json passes with {} because its status is 0,
  // while a.json with neither field nor file fails. Positions are line and column counted from 1.
  // In {"tail": "T",} the closing brace is the 14th character, hence 1:14. A message about a
  // scenario's content names the file without its folder, while one about a file that cannot be
  // read gives the path as it was passed.
  const Case cases[] = {
      {"an expect field",
       {{"a.json", kConvertsAndSaysSo}},
       {"a.json"},
       0,
       "ok @/a.json\nchecked 1 scenario: 1 ok, 0 failed\n"},
      {"an expectation beside",
       {{"a.scenario.json", kConverts}, {"a.expect.json", R"({"exit_code": 53})"}},
       {"a.scenario.json"},
       1,
       "FAIL @/a.scenario.json\n  exit_code: expected 53, came 0\n"
       "checked 1 scenario: 0 ok, 1 failed\n"},
      {"one failing among others",
       {{"a.json", kConvertsAndSaysSo},
        {"b.json", kConverts},
        {"b.expect.json", R"({})"},
        {"c.json", R"({"tail": "NONE", "expect": {"exit_code": 0}})"}},
       {"a.json", "b.json", "c.json"},
       1,
       "ok @/a.json\nok @/b.json\nFAIL @/c.json\n  exit_code: expected 0, came 53\n"
       "checked 3 scenarios: 2 ok, 1 failed\n"},
      {"no expectation",
       {{"a.json", kConverts}},
       {"a.json"},
       1,
       "FAIL @/a.json\n  states no expectation: no 'expect' field and no @/a.expect.json\n"
       "checked 1 scenario: 0 ok, 1 failed\n"},
      {"no expectation, since the scenario is no JSON",
       {{"a.json", "{\"tail\": \"T\",}"}},
       {"a.json"},
       1,
       "FAIL @/a.json\n  uncool-pc said: uncool-pc: a.json:1:14: not valid JSON: syntax error "
       "while parsing object key - unexpected '}'; expected string literal\n"
       "  states no expectation: no 'expect' field and no @/a.expect.json\n"
       "checked 1 scenario: 0 ok, 1 failed\n"},
      {"two expectations",
       {{"a.json", kConvertsAndSaysSo}, {"a.expect.json", R"({"exit_code": 0})"}},
       {"a.json"},
       1,
       "FAIL @/a.json\n  expectations given twice: in the 'expect' field and in @/a.expect.json\n"
       "checked 1 scenario: 0 ok, 1 failed\n"},
      {"an expectation that is no JSON",
       {{"a.json", kConverts}, {"a.expect.json", "{\n  \"exit_code\": }"}},
       {"a.json"},
       1,
       "FAIL @/a.json\n  @/a.expect.json:2:16: not valid JSON\n"
       "checked 1 scenario: 0 ok, 1 failed\n"},
      {"an expectation beside it that names no field of the transcript",
       {{"a.json", kConverts}, {"a.expect.json", "{\"exit_code\": 0,\n \"exit_cod\": 0}"}},
       {"a.json"},
       1,
       "FAIL @/a.json\n  @/a.expect.json:2:2: field 'exit_cod': unknown field\n"
       "checked 1 scenario: 0 ok, 1 failed\n"},
      {"an expectation with a key twice",
       {{"a.json", kConverts}, {"a.expect.json", R"({"exit_code": 0, "exit_code": 1})"}},
       {"a.json"},
       1,
       "FAIL @/a.json\n  @/a.expect.json:1:18: field 'exit_code': given twice in one object\n"
       "checked 1 scenario: 0 ok, 1 failed\n"},
      {"an expectation that is no object",
       {{"a.json", R"({"expect": 5})"}},
       {"a.json"},
       1,
       "FAIL @/a.json\n  uncool-pc said: uncool-pc: a.json:1:12: field 'expect': expected an "
       "object of the transcript's fields\n"
       "  the expectation is no object of the transcript's fields\n"
       "checked 1 scenario: 0 ok, 1 failed\n"},
      {"an invalid scenario expected so",
       {{"a.json", "{\"memory\": \"640K\",\n \"expect\": {\"uncool_pc_status\": 2}}"}},
       {"a.json"},
       0,
       "ok @/a.json\nchecked 1 scenario: 1 ok, 0 failed\n"},
      {"an invalid scenario's message named as from its own folder, wherever the check starts",
       {{"a.json", "{\"memory\": \"640K\"}"},
        {"a.expect.json", R"({"uncool_pc_status": 2, "uncool_pc_stderr": "uncool-pc: a.json:1:12: field 'memory': expected a whole number\n"})"}},
       {"a.json"},
       0,
       "ok @/a.json\nchecked 1 scenario: 1 ok, 0 failed\n"},
      {"an invalid scenario not expected so",
       {{"a.json", "{\"memory\": \"640K\",\n \"expect\": {\"exit_code\": 0}}"}},
       {"a.json"},
       1,
       "FAIL @/a.json\n  uncool_pc_status: expected 0, came 2\n"
       "  uncool-pc said: uncool-pc: a.json:1:12: field 'memory': expected a whole number\n"
       "  exit_code: expected 0, came nothing\n"
       "checked 1 scenario: 0 ok, 1 failed\n"},
      {"differences in the order of the expectation",
       {{"a.json", R"({"tail": "NONE", "expect": {"terminated_by": "00h", "exit_code": 0,
                                                  "return_code": 0}})"}},
       {"a.json"},
       1,
       "FAIL @/a.json\n  terminated_by: expected \"00h\", came \"4Ch\"\n"
       "  exit_code: expected 0, came 53\n  return_code: expected 0, came 53\n"
       "checked 1 scenario: 0 ok, 1 failed\n"},
      {"a missing scenario says only that it cannot be read",
       {},
       {"none.json"},
       1,
       "FAIL @/none.json\n  uncool-pc said: uncool-pc: cannot read @/none.json: No such file or "
       "directory\nchecked 1 scenario: 0 ok, 1 failed\n"},
      {"a missing scenario expected so",
       {{"none.expect.json",
         R"({"uncool_pc_status": 2, "uncool_pc_stderr": "uncool-pc: cannot read @/none.json: No such file or directory\n"})"}},
       {"none.json"},
       0,
       "ok @/none.json\nchecked 1 scenario: 1 ok, 0 failed\n"},
  };
  for (const Case& c : cases) {
    // A new directory for each case, because the cases use the same names. An a.expect.json left
    // from one case would be an expectation too many for the next.
    const files::TemporaryDirectory directory("uncool-pc-check-");
    ASSERT_TRUE(directory.made());
    // Puts the directory's path in place of each "@". The search starts again from the beginning
    // every time, so the path itself must not contain that character.
    const auto in_directory = [&directory](std::string text) {
      for (size_t at; (at = text.find('@')) != std::string::npos;) {
        text.replace(at, 1, directory.path());
      }
      return text;
    };
    for (const auto& [name, content] : c.files) {
      // The contents are filled in as well as the output, since none.expect.json quotes a message
      // that holds the full path.
      files::write_file(directory / name, in_directory(content));
    }
    std::vector<std::string> paths;
    // Full paths are passed, and the result lines repeat them as given.
    for (const std::string& name : c.checked) paths.push_back(directory.path() + "/" + name);
    std::ostringstream out, errors;
    // Two jobs are allowed even where a case has one scenario; in the case of three, the lines
    // still have to come in the order named.
    EXPECT_EQ(check_scenarios(
                  {.named = paths, .jobs = 2, .tap = false, .junit_path = "", .html_path = ""}, out,
                  errors),
              c.status)
        << c.name;
    EXPECT_EQ(out.str(), in_directory(c.output)) << c.name;
    // What went wrong with a scenario belongs to the report, so the error stream stays empty in
    // failing cases too.
    EXPECT_EQ(errors.str(), "") << c.name;
  }
}

// A folder stands for every *.scenario.json below it, in the order of their paths, whatever the
// order the runs end in; a folder with none is a failure of its own, in its place.
TEST(Check, FoldersGiveTheirScenariosInAStableOrder) {
  const files::TemporaryDirectory directory("uncool-pc-folders-");
  ASSERT_TRUE(directory.made());
  std::filesystem::create_directories(directory / "suite/b/deep");
  std::filesystem::create_directories(directory / "empty");
  files::write_file(directory / "suite/z.scenario.json", kConvertsAndSaysSo);
  files::write_file(directory / "suite/b/deep/a.scenario.json", kConvertsAndSaysSo);
  files::write_file(directory / "suite/b/fails.scenario.json",
                    R"({"tail": "NONE", "expect": {"exit_code": 0}})");
  // This name has the right words in the wrong order, and a.json below lacks the suffix. Neither
  // would run as a scenario, so picking up either would add a failure and change the count.
  files::write_file(directory / "suite/b/fails.expect.json.scenario", "not a scenario");
  files::write_file(directory / "suite/a.json", "not a scenario either: no suffix");
  // Has no .scenario.json ending either, but is named itself; the ending matters only for what is
  // found in a folder.
  files::write_file(directory / "alone.json", kConvertsAndSaysSo);
  // The order is that of the names given, and within a folder that of the paths: b/deep before
  // b/fails before z. The empty folder counts as one failed scenario, which makes 5 with 3 ok and
  // 2 failed.
  std::string in_directory =
      "ok @/alone.json\n"
      "ok @/suite/b/deep/a.scenario.json\n"
      "FAIL @/suite/b/fails.scenario.json\n"
      "  exit_code: expected 0, came 53\n"
      "ok @/suite/z.scenario.json\n"
      "FAIL @/empty\n"
      "  holds no scenario: no file named *.scenario.json\n"
      "checked 5 scenarios: 3 ok, 2 failed\n";
  for (size_t at; (at = in_directory.find('@')) != std::string::npos;) {
    in_directory.replace(at, 1, directory.path());
  }
  // One job, several and 0 must all give the same text, so the output cannot depend on which run
  // ends first.
  for (const unsigned jobs : {1u, 4u, 0u}) {
    std::ostringstream out, errors;
    // "suite/" is given with its slash, yet the paths in the output have a single one.
    const CheckSettings settings{
        .named = {directory / "alone.json", directory / "suite/", directory / "empty"},
        .jobs = jobs,
        .tap = false,
        .junit_path = "",
        .html_path = ""};
    EXPECT_EQ(check_scenarios(settings, out, errors), 1) << jobs;
    EXPECT_EQ(out.str(), in_directory) << jobs << " jobs";
  }
}

}  // namespace
}  // namespace uncool::sim
