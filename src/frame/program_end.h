#pragma once

#include <cstdint>

#include "frame/run_time.h"
#include "platform/interrupt_vectors.h"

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

// The frame's code at the program's terminate address, entered when the system ends the program
// itself: DOS acting on a Ctrl-C handed on to it, the host on a signal. The machine is given back
// as by `end_program`, as far as start-up had taken it, without a terminate call (the system is
// making it), and the program is over with AL as its exit status. Never returns.
class SystemEndHook final : public platform::InterruptHandler {
 public:
  explicit SystemEndHook(RunTime& run_time) : run_time_(run_time) {}
  void on_interrupt(platform::InterruptRegisters& registers) override;

 private:
  RunTime& run_time_;
};

}  // namespace uncool
