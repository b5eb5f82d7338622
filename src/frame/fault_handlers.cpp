#include "frame/fault_handlers.h"

namespace uncool {

void FaultHandler::on_interrupt(platform::InterruptRegisters& registers) {
  if (platform::InterruptHandler* previous = run_time_.handlers.previous(vector_)) {
    previous->on_interrupt(registers);
  }
}

}  // namespace uncool
