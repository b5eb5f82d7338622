#include "frame/handler_table.h"

#include <algorithm>
#include <cassert>

namespace uncool {

void HandlerTable::set(uint8_t vector, platform::InterruptHandler* handler) {
  assert(!installed_ && "handlers are named before start-up installs them");
  auto entry = std::find_if(entries_.begin(), entries_.end(),
                            [vector](const Entry& e) { return e.vector == vector; });
  if (entry != entries_.end()) {
    entry->handler = handler;
    return;
  }
  entries_.push_back(Entry{vector, handler});
}

platform::InterruptHandler* HandlerTable::previous(uint8_t vector) const {
  if (!installed_) return nullptr;
  auto entry = std::find_if(entries_.begin(), entries_.end(),
                            [vector](const Entry& e) { return e.vector == vector; });
  return entry == entries_.end() ? nullptr : entry->handler;
}

void HandlerTable::set_terminate_hook(platform::InterruptHandler* hook) {
  assert(!installed_ && "the hook is named before start-up installs it");
  terminate_hook_ = hook;
}

void HandlerTable::swap_handlers(platform::Machine& machine) {
  platform::MachineHardware& hardware = machine.hardware;
  platform::InterruptVectors& vectors = hardware.vectors();
  for (Entry& entry : entries_) {
    // One vector at a time, so no interrupt ever finds a half-written one.
    hardware.disable_interrupts();
    platform::InterruptHandler* live = vectors.get(entry.vector);
    vectors.set(entry.vector, entry.handler);
    entry.handler = live;
    hardware.enable_interrupts();
  }
  // Only DOS reads the terminate address, when it ends the program from inside a call of its
  // own, so no interrupt can find it half-written.
  platform::InterruptHandler* live = machine.process.terminate_address();
  machine.process.set_terminate_address(terminate_hook_);
  terminate_hook_ = live;
  installed_ = !installed_;
}

}  // namespace uncool
