#pragma once

#include <cstdint>

#include "frame/run_time.h"
#include "platform/interrupt_vectors.h"

namespace uncool {

// Ends the program quietly when a Ctrl+Break has been recorded; returns at once otherwise.
void check_break(RunTime& run_time);
// Reads and drops every keystroke waiting in the BIOS buffer.
void discard_pending_keys(RunTime& run_time);

// The keyboard interrupt's handler for the whole run: consumes a plain Ctrl+Break (Ctrl held,
// neither Shift nor Alt) and records it in break_pending; hands every other event on unchanged.
class KeyboardWatcher final : public platform::InterruptHandler {
 public:
  explicit KeyboardWatcher(RunTime& run_time) : run_time_(run_time) {}
  void on_interrupt(platform::InterruptRegisters& registers) override;

 private:
  RunTime& run_time_;
  uint8_t last_byte_ = 0;
};

}  // namespace uncool
