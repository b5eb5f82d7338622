#pragma once

#include <cstdint>
#include <vector>

#include "platform/interrupt_vectors.h"
#include "platform/machine.h"

namespace uncool {

// The interrupts the frame takes over: its own handler until start-up installs it, the previous
// one from then until the exit gives it back.
class HandlerTable {
 public:
  struct Entry {
    uint8_t vector = 0;
    platform::InterruptHandler* handler = nullptr;
  };

  void set(uint8_t vector, platform::InterruptHandler* handler);
  // The frame's code for the program's terminate address (PSP:0Ah), taken over and given back
  // with the vectors.
  void set_terminate_hook(platform::InterruptHandler* hook);
  // Exchanges every entry with the live vector, each with interrupts disabled, and the terminate
  // address with the hook.
  void swap_handlers(platform::Machine& machine);
  bool installed() const { return installed_; }
  // While installed: the handler that stood in the vector before, to hand events on to.
  platform::InterruptHandler* previous(uint8_t vector) const;

 private:
  std::vector<Entry> entries_;
  platform::InterruptHandler* terminate_hook_ = nullptr;
  bool installed_ = false;
};

}  // namespace uncool
