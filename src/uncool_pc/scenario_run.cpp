#include "uncool_pc/scenario_run.h"

#include <nlohmann/json.hpp>

#include "conversion/conversion_pass.h"
#include "platform/sim/machine.h"
#include "platform/sim/pc/machine_halt.h"
#include "uncool_pc/program_inspection.h"
#include "uncool_pc/scenario_reader.h"
#include "uncool_pc/transcript.h"

namespace uncool::sim {

namespace {

ScenarioOutcome invalid(const std::string& message) {
  return {kInvalidScenarioStatus, "", message.substr(0, message.find('\n'))};
}

}  // namespace

ScenarioOutcome run_scenario_text(std::string_view text) {
  return run_scenario_text(text, transcript_text);
}

ScenarioOutcome run_scenario_text(std::string_view text, const RunTeller& tell) {
  Scenario scenario;
  try {
    scenario = parse_scenario_text(text);
  } catch (const nlohmann::json::parse_error& error) {
    return invalid(std::string("scenario: not valid JSON: ") + error.what());
  } catch (const ScenarioError& error) {
    return invalid(error.what());
  } catch (const nlohmann::json::exception& error) {
    return invalid(std::string("scenario: ") + error.what());
  }

  SimMachine sim(scenario);
  ScenarioOutcome outcome;
  try {
    const int status = run_and_inspect(sim, conversion_pass);
    outcome.output = tell(sim, RunEnd{status, nullptr});
  } catch (const MachineHalted& halted) {
    outcome.output = tell(sim, RunEnd{0, &halted});
    outcome.status = kHaltedStatus;
    outcome.message = "uncool-pc: the program waits for ever: " + halted.waiting();
  }
  return outcome;
}

}  // namespace uncool::sim
