#pragma once

#include <cstddef>
#include <string>

#include "uncool_pc/check/check_verdict.h"

namespace uncool::sim {

// --check --tap in the Test Anything Protocol (version 13, which every TAP reader takes): the
// version and the plan first, then one "ok N - NAME" or "not ok N - NAME" for each scenario with
// its differences under it as a YAML block of
// their lines, then the count as a comment.
std::string tap_plan(size_t count);
std::string tap_result(const CheckVerdict& verdict, size_t number);

}  // namespace uncool::sim
