#pragma once

#include <cstdint>

#include "frame/run_time.h"

namespace uncool {

// Carries the end of the program from wherever `end_program` was called to the entry point.
// Only the entry point catches it.
class ProgramEnded {
 public:
  explicit ProgramEnded(int exit_status) : exit_status_(exit_status) {}
  int exit_status() const { return exit_status_; }

 private:
  int exit_status_;
};

// The single way out of a running program: speaker and timer back to normal, every file closed
// (failures ignored), the display put back, the handlers given back, DOS told the return code.
// Never returns.
[[noreturn]] void end_program(RunTime& run_time, uint8_t return_code);

}  // namespace uncool
