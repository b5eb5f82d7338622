#pragma once

#include <string>
#include <string_view>

#include "uncool_pc/running/run_end.h"

namespace uncool::sim {

// What uncool-pc makes of the bytes of a scenario file.
struct ScenarioOutcome {
  // 0: the run completed (whatever the program's own exit code); 2: the scenario is not valid;
  // 3: the program waits for ever.
  int status = 0;
  std::string output;   // what the teller told, for standard output; empty for an invalid scenario
  std::string message;  // one line for standard error, without its line feed; may be empty
};

inline constexpr int kInvalidScenarioStatus = 2;

// What messages call the scenario read from standard input.
inline constexpr std::string_view kStandardInputName = "<stdin>";

// Reads a scenario from its bytes, runs the program on the simulated PC it describes and gives
// what the teller makes of the run (by default the transcript, one JSON object in plain ASCII);
// an invalid scenario gives a one-line message instead, which names the file as source and the
// place in it: "uncool-pc: T.json:3:14: field 'memory': expected a whole number".
ScenarioOutcome run_scenario_text(std::string_view text, const RunTeller& tell,
                                  std::string_view source);
ScenarioOutcome run_scenario_text(std::string_view text);

}  // namespace uncool::sim
