#pragma once

#include <array>
#include <cstdint>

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

 private:
  std::array<Entry, 5> entries_{};
  int count_ = 0;
  bool installed_ = false;
};

}  // namespace uncool
