#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace uncool::sim {

// Exit statuses of uncool-pc --check.
inline constexpr int kExpectationsHeldStatus = 0;
inline constexpr int kExpectationFailedStatus = 1;

// Where the expectation of the scenario at the path is kept beside it: NAME.expect.json for
// NAME.scenario.json or NAME.json.
std::string expectation_path(const std::string& scenario_path);

// uncool-pc --check: runs each scenario ("-": standard input) and compares the run with what the
// scenario expects, in its "expect" field or in the file beside it. Writes "ok NAME" or
// "FAIL NAME" and a line for each difference, then a count. Gives kExpectationsHeldStatus when
// every expectation holds, kExpectationFailedStatus otherwise.
int check_scenarios(const std::vector<std::string>& scenario_paths, std::ostream& out);

}  // namespace uncool::sim
