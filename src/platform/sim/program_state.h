#pragma once

#include <optional>
#include <string>
#include <vector>

namespace uncool::sim {

// The program's own state at the end of a run, as the simulated PC reads it from the program's
// memory, the way a debugger would: what the machine alone cannot tell.
struct ProgramState {
  bool break_pending = false;
  std::vector<std::string> display_flags;  // sorted names, such as "cga"
  bool snow_avoidance = false;
  int program_location = 0;
  std::optional<std::string> fault;  // the kind of the last fault the frame's handlers took
};

}  // namespace uncool::sim
