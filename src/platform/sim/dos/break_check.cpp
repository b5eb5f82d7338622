#include "platform/sim/dos/break_check.h"

#include "platform/sim/dos_vectors.h"
#include "platform/sim/pc/keyboard.h"

namespace uncool::sim {

void DosBreakCheck::at_service_call(DosServiceKind kind) {
  if (kind != DosServiceKind::kConsole && !break_checking_) return;
  if (!keyboard_.take_break_keystroke()) return;
  log_.add(DosCallLog::Kind::kProcess, "break 23h");
  platform::InterruptRegisters registers;
  vectors_.raise(dos_vector::kDosBreak, registers);
}

}  // namespace uncool::sim
