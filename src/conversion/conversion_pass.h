#pragma once

#include "frame/run_time.h"

namespace uncool {

// The program's main line: converts the table named by the command tail into "uncool.ltr",
// swapping every line of exactly two characters and dropping all others. Never returns; it ends
// the program through `end_program`.
[[noreturn]] void conversion_pass(RunTime& run_time);

}  // namespace uncool
