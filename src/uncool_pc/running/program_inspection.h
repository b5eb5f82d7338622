#pragma once

#include "frame/program_run.h"
#include "frame/run_time.h"
#include "platform/sim/machine.h"
#include "platform/sim/program_state.h"

namespace uncool::sim {

// Reads the program's state out of its run-time record, once the run is over, for the transcript.
ProgramState inspect_program(const RunTime& run_time);

// Runs the program on the simulated PC and keeps the program's state at the end in it, for the
// transcript. Gives the program's exit status.
int run_and_inspect(SimMachine& sim, ProgramMain main_line);

}  // namespace uncool::sim
