#pragma once

#include <cstdint>

#include "platform/interrupt_vectors.h"
#include "platform/sim/dos/call_log.h"

namespace uncool::sim {

class SimKeyboard;

// Which DOS services look for a Ctrl-C with BREAK off: the console ones (of those the program
// uses, string output).
enum class DosServiceKind : uint8_t { kConsole, kOther };

// DOS's own Ctrl-C check, made as a service call begins: at console calls only, or with BREAK on
// (`break_checking`) at every call but the terminations. A Ctrl-C (03h) or the 0000h keystroke of a
// Ctrl+Break first in the BIOS buffer is taken out and interrupt 23h raised, whose default ends
// the program.
class DosBreakCheck {
 public:
  DosBreakCheck(bool break_checking, SimKeyboard& keyboard, platform::InterruptVectors& vectors,
                DosCallLog& log)
      : break_checking_(break_checking), keyboard_(keyboard), vectors_(vectors), log_(log) {}

  void at_service_call(DosServiceKind kind);

 private:
  bool break_checking_;
  SimKeyboard& keyboard_;
  platform::InterruptVectors& vectors_;
  DosCallLog& log_;
};

}  // namespace uncool::sim
