/*
 * Takes a scenario's text through parsing, a run on a fresh SimMachine and the teller that
 * describes the run. Parse errors become a one-line message and no machine is built. A run that
 * ends and one that halts both reach the teller, told apart by RunEnd.
 */
#include "uncool_pc/running/scenario_run.h"

#include <nlohmann/json.hpp>

#include "conversion/conversion_pass.h"
#include "platform/sim/machine.h"
#include "platform/sim/pc/machine_halt.h"
#include "uncool_pc/running/program_inspection.h"
#include "uncool_pc/scenario/scenario_reader.h"
#include "uncool_pc/transcript/printable_text.h"
#include "uncool_pc/transcript/transcript.h"

namespace uncool::sim {

namespace {

// The one line for standard error, in the form editors and build tools read:
// "uncool-pc: FILE:LINE:COLUMN: message", without the place when there is none.
ScenarioOutcome invalid(std::string_view source, const std::optional<TextPosition>& position,
                        const std::string& what) {
  std::string message = "uncool-pc: " + printable_text(source);
  if (position) {
    message += ":" + std::to_string(position->line) + ":" + std::to_string(position->column);
  }
  // Only the first line of the error is kept; without a line feed, find gives npos and substr
  // takes it all.
  message += ": " + printable_text(what.substr(0, what.find('\n')));
  return {kInvalidScenarioStatus, "", message};
}

}  // namespace

ScenarioOutcome run_scenario_text(std::string_view text) {
  return run_scenario_text(text, transcript_text, kStandardInputName);
}

ScenarioOutcome run_scenario_text(std::string_view text, const RunTeller& tell,
                                  std::string_view source) {
  Scenario scenario;
  try {
    scenario = parse_scenario_text(text);
  } catch (const ScenarioError& error) {
    return invalid(source, error.position, error.what());
  } catch (const nlohmann::json::exception& error) {
    return invalid(source, std::nullopt, error.what());
  }

  // Built outside the try block, so that the handler can still tell what the machine did before it
  // halted.
  SimMachine sim(scenario);
  ScenarioOutcome outcome;
  try {
    const int status = run_and_inspect(sim, conversion_pass);
    // The program's exit status goes only to the teller; outcome.status stays 0 even when the
    // program gives 1.
    outcome.output = tell(sim, RunEnd{status, nullptr});
  } catch (const MachineHalted& halted) {
    // The pointer is to the exception being handled, so a teller must not keep it after it
    // returns.
    outcome.output = tell(sim, RunEnd{0, &halted});
    outcome.status = kHaltedStatus;
    outcome.message = "uncool-pc: the program waits for ever: " + halted.waiting();
  }
  return outcome;
}

}  // namespace uncool::sim
