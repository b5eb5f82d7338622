#pragma once

#include <nlohmann/json.hpp>

#include "platform/sim/sim_machine.h"

namespace uncool::sim {

// What a run did to the simulated PC, as one JSON object: the program's exit status, how it
// ended, standard output, the visible screen, the display calls, the disk, the vectors, the
// timer and speaker, every DOS call, the keyboard and the serial ports. Byte strings are text
// whose characters U+0000 to U+00FF are the bytes.
nlohmann::json make_transcript(const SimMachine& sim, int exit_status);

}  // namespace uncool::sim
