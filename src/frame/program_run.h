#pragma once

#include <functional>

#include "frame/run_time.h"
#include "platform/machine.h"

namespace uncool {

// The program's main line, entered once start-up has passed; it ends through `end_program`.
using ProgramMain = void (*)(RunTime& run_time);

// Exit status of a failed start-up check. A normal end and a keyboard break give 0, a run-time
// error its number.
inline constexpr int kStartUpFailedStatus = 1;

// Called once at the very end of a run with the run's state as the program left it, for a caller
// that looks into the program as a debugger would (the simulated PC's transcript). It also runs
// when something the program never sees (a simulated machine's halt) stops the run; it must not
// throw.
using RunEndObserver = std::function<void(const RunTime& run_time)>;

// Runs the whole program on the machine: start-up with its checks, the main line, the report of
// a run-time error and the orderly end. Gives the process exit status.
int run_program(platform::Machine& machine, ProgramMain main_line,
                const RunEndObserver& at_end = {});

}  // namespace uncool
