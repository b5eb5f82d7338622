#pragma once

#include <ostream>
#include <string>

#include "uncool_pc/check/check_settings.h"
#include "uncool_pc/check/check_verdict.h"
#include "uncool_pc/check/scenario_walk.h"

namespace uncool::sim {

// Exit statuses of uncool-pc --check.
inline constexpr int kExpectationsHeldStatus = 0;
inline constexpr int kExpectationFailedStatus = 1;

// Where the expectation of the scenario at the path is kept beside it: NAME.expect.json for
// NAME.scenario.json or NAME.json.
std::string expectation_path(const std::string& scenario_path);

// Runs one scenario ("-": standard input) and holds the run against what the scenario expects,
// in its "expect" field or in the file beside it; the differences come in the order of the
// expectation's fields. With a screen, the verdict keeps the final screen for a page.
enum class WithScreen { kNo, kYes };
CheckVerdict check_scenario(const NamedScenario& scenario, WithScreen screen);

// uncool-pc --check: checks every scenario the settings name, as many at once as they say, and
// writes "ok NAME" or "FAIL NAME" and a line for each difference, in the order named, then a
// count (or the same in the Test Anything Protocol); then the reports asked for. A one-line
// progress goes to the descriptor when it is a terminal (-1: none). Gives
// kExpectationsHeldStatus when every expectation holds, kExpectationFailedStatus otherwise, and
// kOutputNotWrittenStatus (with a message on `errors`) when a report could not be written.
int check_scenarios(const CheckSettings& settings, std::ostream& out, std::ostream& errors,
                    int progress_descriptor = -1);

}  // namespace uncool::sim
