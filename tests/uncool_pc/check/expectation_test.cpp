/*
 * Tests the two steps of comparing a run with its expectation: finding a field of the transcript
 * by its path, and listing the differences as lines of text. Both work on one small transcript
 * made by hand, so no program is run. The second test puts that transcript into a RunResult with a
 * status and standard error, or leaves it out as for an invalid scenario, and compares the lines
 * and their order.
 */
#include "uncool_pc/check/expectation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace uncool::sim {
namespace {

using nlohmann::json;

// A transcript of a run that converted T.LTR, with the fields expectations name most.
json converted() {
  // The fields are there for their shapes: a number, a list, an object whose member names contain
  // dots, a list inside an object and an object inside a list.
  return json::parse(R"({
    "exit_code": 0,
    "screen": ["", "Error 53  at pgm-ctr: 38"],
    "files": {"T.LTR": "ab\r\n", "UNCOOL.LTR": "ba\r\n"},
    "com1": {"sent": ["x", "y"]},
    "calls": [{"name": "open", "handle": 5}]
  })");
}

TEST(Expectation, AFieldIsFoundByItsPath) {
  struct Case {
    const char* path;
    json found;  // null: none
  };
  // Indexes count from 0, so screen[2] is one past the end of two lines. The dot in UNCOOL.LTR
  // belongs to the member's name, though dots also part the steps of a path. An index that is
  // empty, no number or applied to a number finds nothing and raises no error.
  const Case cases[] = {
      {"exit_code", 0},
      {"screen[1]", "Error 53  at pgm-ctr: 38"},
      {"files.UNCOOL.LTR", "ba\r\n"},
      {"com1.sent[1]", "y"},
      {"calls[0].handle", 5},
      {"screen[2]", nullptr},
      {"screen[x]", nullptr},
      {"screen[]", nullptr},
      {"files.NONE.LTR", nullptr},
      {"exit_code[0]", nullptr},
      {"nothing", nullptr},
  };
  const json transcript = converted();
  for (const Case& c : cases) {
    const json* found = transcript_field(transcript, c.path);
    if (c.found.is_null()) {
      EXPECT_EQ(found, nullptr) << c.path;
    } else {
      // Stops the test before the null pointer would be dereferenced below.
      ASSERT_NE(found, nullptr) << c.path;
      EXPECT_EQ(*found, c.found) << c.path;
    }
  }
}

TEST(Expectation, EachDifferenceIsOneLineOfWhatWasExpectedAndWhatCame) {
  struct Case {
    const char* name;
    const char* expect;
    int status;
    const char* standard_error;
    // False stands for a run that gave no transcript, where every field expected of it "came
    // nothing".
    bool transcript;
    std::vector<std::string> lines;
  };
  // Objects are compared member by member, with members nobody expected reported too. Lists are
  // compared by element only if their lengths agree; otherwise both are shown whole. A missing
  // field differs even from an expected null. The status is taken as 0 if the expectation does not
  // name it, and its line comes first, then what the program said, then the fields.
  const Case cases[] = {
      {"all hold", R"({"exit_code": 0, "screen[1]": "Error 53  at pgm-ctr: 38"})", 0, "", true, {}},
      {"a number", R"({"exit_code": 53})", 0, "", true, {"exit_code: expected 53, came 0"}},
      {"an element",
       R"({"screen[1]": ""})",
       0,
       "",
       true,
       {R"(screen[1]: expected "", came "Error 53  at pgm-ctr: 38")"}},
      {"a field the transcript lacks",
       R"({"waiting": null})",
       0,
       "",
       true,
       {"waiting: expected null, came nothing"}},
      {"an object member by member",
       R"({"files": {"T.LTR": "ab\r\n", "UNCOOL.LTR": "ab\r\n"}})",
       0,
       "",
       true,
       {R"(files.UNCOOL.LTR: expected "ab\r\n", came "ba\r\n")"}},
      {"a file more than expected",
       R"({"files": {"T.LTR": "ab\r\n"}})",
       0,
       "",
       true,
       {R"(files.UNCOOL.LTR: expected nothing, came "ba\r\n")"}},
      {"a list of the same length element by element",
       R"({"screen": ["", "Error"]})",
       0,
       "",
       true,
       {R"(screen[1]: expected "Error", came "Error 53  at pgm-ctr: 38")"}},
      {"a list of another length whole",
       R"({"com1": {"sent": ["x"]}})",
       0,
       "",
       true,
       {R"(com1.sent: expected ["x"], came ["x","y"])"}},
      {"the status is 0 unless said",
       R"({})",
       3,
       "uncool-pc: the program waits for ever: x\n",
       true,
       {"uncool_pc_status: expected 0, came 3",
        "uncool-pc said: uncool-pc: the program waits for ever: x"}},
      {"the status and standard error as said",
       R"({"uncool_pc_status": 2, "uncool_pc_stderr": "uncool-pc: s.json:1:2: bad\n"})",
       2,
       "uncool-pc: s.json:1:2: bad\n",
       false,
       {}},
      {"standard error that differs",
       R"({"uncool_pc_status": 2, "uncool_pc_stderr": "x\n"})",
       2,
       "y\n",
       false,
       {R"(uncool_pc_stderr: expected "x\n", came "y\n")"}},
      {"no transcript for an invalid scenario",
       R"({"exit_code": 0})",
       2,
       "uncool-pc: s.json: x\n",
       false,
       {"uncool_pc_status: expected 0, came 2", "uncool-pc said: uncool-pc: s.json: x",
        "exit_code: expected 0, came nothing"}},
      {"a control character never raw",
       R"({"screen[0]": "\u001b[2J"})",
       0,
       "",
       true,
       {R"(screen[0]: expected "\u001b[2J", came "")"}},
  };
  for (const Case& c : cases) {
    RunResult run;
    run.status = c.status;
    run.standard_error = c.standard_error;
    // Set only where the case asks for it, so the other runs keep the transcript RunResult starts
    // with.
    if (c.transcript) run.transcript = converted();
    EXPECT_EQ(expectation_differences(json::parse(c.expect), run), c.lines) << c.name;
  }
}

}  // namespace
}  // namespace uncool::sim
