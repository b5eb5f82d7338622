#include "platform/sim/scenario_run.h"

#include <nlohmann/json.hpp>

#include "conversion/conversion_pass.h"
#include "platform/sim/machine_halt.h"
#include "platform/sim/program_inspection.h"
#include "platform/sim/scenario.h"
#include "platform/sim/sim_machine.h"
#include "platform/sim/transcript.h"

namespace uncool::sim {

namespace {

ScenarioOutcome invalid(const std::string& message) {
  return {kInvalidScenarioStatus, "", message.substr(0, message.find('\n'))};
}

}  // namespace

ScenarioOutcome run_scenario_text(std::string_view text) {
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
  nlohmann::json transcript;
  ScenarioOutcome outcome;
  try {
    const int status = run_and_inspect(sim, conversion_pass);
    transcript = make_transcript(sim, status);
  } catch (const MachineHalted& halted) {
    transcript = make_halted_transcript(sim, halted);
    outcome.status = kHaltedStatus;
    outcome.message = "uncool-pc: the program waits for ever: " + halted.waiting();
  }
  // Characters above U+007F are written as escapes so that the output is plain ASCII.
  outcome.transcript = transcript.dump(-1, ' ', true);
  return outcome;
}

}  // namespace uncool::sim
