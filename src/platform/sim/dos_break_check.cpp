#include "platform/sim/dos_break_check.h"

#include "platform/sim/sim_keyboard.h"

namespace uncool::sim {

namespace {

constexpr uint8_t kDosBreakVector = 0x23;

}  // namespace

void DosBreakCheck::at_service_call(DosServiceKind kind) {
  if (kind != DosServiceKind::kConsole && !break_checking_) return;
  if (!keyboard_.take_break_keystroke()) return;
  log_.add(DosCallLog::Kind::kProcess, "break 23h");
  platform::InterruptRegisters registers;
  vectors_.raise(kDosBreakVector, registers);
}

}  // namespace uncool::sim
