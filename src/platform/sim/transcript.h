#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "platform/sim/machine_halt.h"
#include "platform/sim/run_end.h"
#include "platform/sim/sim_machine.h"

namespace uncool::sim {

// What a run did to the simulated PC, as one JSON object: the program's exit status, how it
// ended, standard output, the visible screen, the display calls, the disk, the vectors, the
// timer and speaker, every DOS call, the keyboard and the serial ports. Byte strings are text
// whose characters U+0000 to U+00FF are the bytes.
// `waiting` is null.
nlohmann::json make_transcript(const SimMachine& sim, int exit_status);

// The transcript of a run the machine stopped because the program waits for ever: the machine
// as it stands, `exit_code` null (the program gave none) and `waiting` saying what it waits for.
nlohmann::json make_halted_transcript(const SimMachine& sim, const MachineHalted& halted);

// The transcript of a run that ended either way, as text: characters above U+007F are written
// as escapes so that it is plain ASCII.
std::string transcript_text(const SimMachine& sim, const RunEnd& end);

}  // namespace uncool::sim
