#pragma once

#include <string>
#include <vector>

namespace uncool::sim {

// A list of calls as the transcript writes it: each run of identical consecutive calls once, with
// " xN" after it when it ran N times in a row (N at least 2: "write 2 -> 2 x64"). A call alone
// whose own text already ends in " x" and digits is written with " x1", so that the list reads
// back exactly.
std::vector<std::string> collapse_call_runs(const std::vector<std::string>& calls);

// Every call of a list written by collapse_call_runs, in order, each run as many times as it ran.
// A count that no size_t holds is std::out_of_range, on every machine.
std::vector<std::string> expand_call_runs(const std::vector<std::string>& written);

}  // namespace uncool::sim
