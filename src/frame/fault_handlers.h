#pragma once

#include <cstdint>

#include "frame/fault_kind.h"
#include "frame/run_time.h"
#include "platform/interrupt_vectors.h"

namespace uncool {

// A processor fault that raises its run-time error at once: the division fault (vector 00h,
// error 11) and the overflow trap (vector 04h, error 6). The division fault can only arise in the
// program's own code: the frame's arithmetic never divides by a value that could fault.
class ProcessorFaultHandler final : public platform::InterruptHandler {
 public:
  ProcessorFaultHandler(RunTime& run_time, FaultKind kind, int16_t error_number)
      : run_time_(run_time), kind_(kind), error_number_(error_number) {}
  void on_interrupt(platform::InterruptRegisters& registers) override;

 private:
  RunTime& run_time_;
  FaultKind kind_;
  int16_t error_number_;
};

// The non-maskable interrupt (vector 02h). A coprocessor exception is read from the status word,
// cleared and recorded, to be raised at the pass's next call (`enter_call`); any other cause goes
// on to the handler that stood in the vector before.
class NonMaskableHandler final : public platform::InterruptHandler {
 public:
  explicit NonMaskableHandler(RunTime& run_time) : run_time_(run_time) {}
  void on_interrupt(platform::InterruptRegisters& registers) override;

 private:
  RunTime& run_time_;
};

// Clears the recorded coprocessor exception and raises its run-time error.
[[noreturn, gnu::cold]] void raise_pending_coprocessor_error(RunTime& run_time);

// The pass names each call before making it. A coprocessor exception signalled since the
// previous call began is raised here first, so its report names the call it arrived in.
// Inline: the pass makes a dozen of these a line, and a call the compiler cannot see through
// would make it keep nothing in registers across them.
inline void enter_call(RunTime& run_time, int16_t location) {
  if (run_time.pending_coprocessor_error != 0) [[unlikely]] {
    raise_pending_coprocessor_error(run_time);
  }
  run_time.program_location = location;
}

}  // namespace uncool
