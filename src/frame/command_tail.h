#pragma once

#include "frame/run_time.h"
#include "strings/string_value.h"

namespace uncool {

// The command tail with its leading blanks removed (tabs and trailing blanks stay, case
// unchanged), as a new temporary. 14 when the string space cannot take it.
Temporary command_tail_string(RunTime& run_time);

}  // namespace uncool
