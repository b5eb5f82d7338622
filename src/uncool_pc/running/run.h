#pragma once

#include <string>

#include "uncool_pc/running/run_end.h"

namespace uncool::sim {

// Exit statuses of uncool-pc beyond those of the run itself (0, 2 and 3 from run_scenario_text).
inline constexpr int kOutputNotWrittenStatus = 4;  // standard output refused what was told

// uncool-pc's work for a scenario path ("-": standard input): reads it, runs it, writes what the
// teller makes of the run ("the transcript", "the view": what) to standard output and the
// messages to standard error. Gives the exit status.
int run_uncool_pc(const std::string& scenario_path, const RunTeller& tell, const std::string& what);

}  // namespace uncool::sim
