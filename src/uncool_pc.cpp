// uncool-pc SCENARIO.json: runs the program on a simulated PC built from the scenario and prints
// what happened as one JSON object. Exit status 0 when the run completed (whatever the program's
// own exit code), 2 for a scenario that cannot be read or is not valid, 3 when the program waits
// for ever (the transcript then shows the machine as it stands).
#include <cstdio>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>

#include "conversion/conversion_pass.h"
#include "frame/program_run.h"
#include "platform/sim/machine_halt.h"
#include "platform/sim/program_inspection.h"
#include "platform/sim/scenario.h"
#include "platform/sim/sim_machine.h"
#include "platform/sim/transcript.h"

namespace {

constexpr int kInvalidScenario = 2;

int fail(const std::string& message) {
  std::cerr << message << '\n';
  return kInvalidScenario;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return fail("usage: uncool-pc SCENARIO.json");
  std::ifstream file(argv[1], std::ios::binary);
  if (!file) return fail(std::string("scenario: cannot read ") + argv[1]);
  std::stringstream text;
  text << file.rdbuf();

  uncool::sim::Scenario scenario;
  try {
    scenario = uncool::sim::parse_scenario(nlohmann::json::parse(text.str()));
  } catch (const nlohmann::json::parse_error& error) {
    std::string what = error.what();
    return fail("scenario: not valid JSON: " + what.substr(0, what.find('\n')));
  } catch (const uncool::sim::ScenarioError& error) {
    return fail(error.what());
  } catch (const nlohmann::json::exception& error) {
    return fail(std::string("scenario: ") + error.what());
  }

  uncool::sim::SimMachine sim(scenario);
  nlohmann::json transcript;
  std::optional<std::string> waiting;
  try {
    const int status = uncool::sim::run_and_inspect(sim, uncool::conversion_pass);
    transcript = uncool::sim::make_transcript(sim, status);
  } catch (const uncool::sim::MachineHalted& halted) {
    transcript = uncool::sim::make_halted_transcript(sim, halted);
    waiting = halted.waiting();
  }
  // Characters above U+007F are written as escapes so that the output is plain ASCII.
  std::cout << transcript.dump(-1, ' ', true) << '\n';
  if (waiting) {
    std::cout.flush();
    std::cerr << "uncool-pc: the program waits for ever: " << *waiting << '\n';
    return uncool::sim::kHaltedStatus;
  }
  return 0;
}
