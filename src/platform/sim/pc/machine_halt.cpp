/*
 * Ends a waiting run by throwing; the exception owns its text.
 */
#include "platform/sim/pc/machine_halt.h"

namespace uncool::sim {

void halt_waiting_machine(std::string_view what) { throw MachineHalted(std::string(what)); }

}  // namespace uncool::sim
