#pragma once

#include <functional>
#include <string>

#include "platform/sim/pc/machine_halt.h"

namespace uncool::sim {

class SimMachine;

// How a run on the simulated PC ended: with the program's exit status, or stopped by the machine
// because the program waits for ever.
struct RunEnd {
  int exit_status = 0;                    // 0 when halted: the program gave none
  const MachineHalted* halted = nullptr;  // null when the run ended
};

// Tells what a run did, for standard output: the transcript, or a view for people.
using RunTeller = std::function<std::string(const SimMachine& sim, const RunEnd& end)>;

}  // namespace uncool::sim
