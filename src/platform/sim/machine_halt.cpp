#include "platform/sim/machine_halt.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace uncool::sim {

void halt_waiting_machine(std::string_view what) {
  const std::string text(what);
  std::fprintf(stderr, "uncool-pc: the program waits for ever: %s\n", text.c_str());
  std::fflush(stdout);
  std::_Exit(kHaltedStatus);
}

}  // namespace uncool::sim
