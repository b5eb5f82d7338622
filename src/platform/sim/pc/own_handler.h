#pragma once

#include <cstdint>
#include <functional>

#include "platform/interrupt_vectors.h"

namespace uncool::sim {

// One of the simulated PC's own interrupt handlers (the BIOS's timer, the DOS critical-error
// handler, the default fault handlers, ...): what stands in a vector before the program runs.
class OwnHandler final : public platform::InterruptHandler {
 public:
  using Action = std::function<void(platform::InterruptRegisters&)>;

  OwnHandler(uint8_t vector, Action action) : vector_(vector), action_(std::move(action)) {}

  void on_interrupt(platform::InterruptRegisters& registers) override {
    ++calls_;
    if (action_) action_(registers);
  }

  uint8_t vector() const { return vector_; }
  int calls() const { return calls_; }

 private:
  uint8_t vector_;
  Action action_;
  int calls_ = 0;
};

}  // namespace uncool::sim
