#pragma once

#include <cstdint>

#include "frame/run_time.h"
#include "platform/interrupt_vectors.h"

namespace uncool {

// The frame's handler for a processor or coprocessor fault vector. The conversion does no
// arithmetic that can fault, so for now each hands the event on to the handler it replaced.
class FaultHandler final : public platform::InterruptHandler {
 public:
  FaultHandler(RunTime& run_time, uint8_t vector) : run_time_(run_time), vector_(vector) {}
  void on_interrupt(platform::InterruptRegisters& registers) override;

 private:
  RunTime& run_time_;
  uint8_t vector_;
};

}  // namespace uncool
