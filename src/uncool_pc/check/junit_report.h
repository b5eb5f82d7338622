#pragma once

#include <string>
#include <vector>

#include "uncool_pc/check/check_verdict.h"

namespace uncool::sim {

// --check --junit FILE: the check as a JUnit XML report, the form CI systems read: one
// <testsuite> of one <testcase> per scenario (its name the file's, its classname the folder's),
// a <failure> for expectations that did not hold and an <error> for a scenario that could not be
// held against any, with the lines as the element's text and the first as its message; the time
// of each in seconds.
std::string junit_report(const std::vector<CheckVerdict>& verdicts);

}  // namespace uncool::sim
