#pragma once

#include "frame/run_time.h"

namespace uncool {

// The pass's first step: acts on a pending break, closes any open file, and resets the string
// space to the constants alone. The pass's variables begin empty.
void start_program(RunTime& run_time);

}  // namespace uncool
