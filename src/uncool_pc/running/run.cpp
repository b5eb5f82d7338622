/*
 * Reads a scenario, has run_scenario_text run it, and splits the outcome between standard output
 * and standard error. An unreadable scenario returns early, before anything runs.
 */
#include "uncool_pc/running/run.h"

#include <iostream>

#include "uncool_pc/running/scenario_run.h"
#include "uncool_pc/scenario/scenario_source.h"

namespace uncool::sim {

int run_uncool_pc(const std::string& scenario_path, const RunTeller& tell,
                  const std::string& what) {
  const ScenarioSource source = read_scenario_source(scenario_path);
  if (!source.read) {
    std::cerr << "uncool-pc: cannot read "
              << (scenario_path == "-" ? std::string("standard input") : scenario_path) << ": "
              << source.reason << '\n';
    return kInvalidScenarioStatus;
  }
  const ScenarioOutcome outcome = run_scenario_text(
      source.text, tell,
      scenario_path == "-" ? kStandardInputName : std::string_view(scenario_path));
  if (!outcome.output.empty()) std::cout << outcome.output << '\n';
  // Flushed before the stream is tested, since a failed write may only show once the buffer is
  // emptied. The failure status then replaces the outcome's own, whose message has already been
  // written.
  std::cout.flush();
  if (!outcome.message.empty()) std::cerr << outcome.message << '\n';
  if (!std::cout) {
    std::cerr << "uncool-pc: cannot write " << what << " to standard output\n";
    return kOutputNotWrittenStatus;
  }
  return outcome.status;
}

}  // namespace uncool::sim
