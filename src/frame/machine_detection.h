#pragma once

#include "frame/run_time.h"

namespace uncool {

// Fills the machine profile: the five environment overrides in their order, the DOS version,
// the processor class and the coprocessor. The display adapter is detected separately.
void detect_machine(RunTime& run_time);

}  // namespace uncool
