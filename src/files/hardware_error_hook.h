#pragma once

#include <cstdint>
#include <optional>

#include "platform/interrupt_vectors.h"

namespace uncool {

// The DOS critical-error handler of the whole run: records the hardware error code and answers
// ignore, so the user is never asked to abort, retry or ignore and nothing is retried.
class HardwareErrorHook final : public platform::InterruptHandler {
 public:
  void on_interrupt(platform::InterruptRegisters& registers) override;

  void clear() { recorded_.reset(); }
  std::optional<uint8_t> recorded() const { return recorded_; }

 private:
  std::optional<uint8_t> recorded_;
};

}  // namespace uncool
