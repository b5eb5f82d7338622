#pragma once

#include <cstdint>
#include <vector>

#include "platform/interrupt_vectors.h"
#include "platform/machine_hardware.h"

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
  // Exchanges every entry with the live vector, each with interrupts disabled.
  void swap_handlers(platform::MachineHardware& hardware);
  bool installed() const { return installed_; }
  // While installed: the handler that stood in the vector before, to hand events on to.
  platform::InterruptHandler* previous(uint8_t vector) const;

 private:
  std::vector<Entry> entries_;
  bool installed_ = false;
};

}  // namespace uncool
