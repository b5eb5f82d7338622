#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "platform/sim/machine.h"
#include "platform/sim/pc/machine_halt.h"
#include "uncool_pc/running/run_end.h"

namespace uncool::sim {

// What a run did to the simulated PC, as one JSON object in the order it reads best: the
// program's exit status and how it ended (`waiting` null), then what the user saw (standard
// output, the visible screen, the display calls), the disk, the program's own state, the machine
// (memory, vectors, timer and speaker, keyboard, serial ports) and last every DOS call. Byte
// strings are text whose characters U+0000 to U+00FF are the bytes.
nlohmann::ordered_json make_transcript(const SimMachine& sim, int exit_status);

// The transcript of a run the machine stopped because the program waits for ever: the machine
// as it stands, `exit_code` null (the program gave none) and `waiting` saying what it waits for.
nlohmann::ordered_json make_halted_transcript(const SimMachine& sim, const MachineHalted& halted);

// The transcript of a run that ended either way, as text to be read top down (pretty_json):
// plain ASCII, one field a line.
std::string transcript_text(const SimMachine& sim, const RunEnd& end);

}  // namespace uncool::sim
