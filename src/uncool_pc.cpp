// uncool-pc SCENARIO.json: runs the program on a simulated PC built from the scenario and prints
// what happened as one JSON object. Exit status 0 when the run completed (whatever the program's
// own exit code), 2 for a scenario that cannot be read or is not valid, 3 when the program waits
// for ever (the transcript then shows the machine as it stands), 4 when the transcript could not
// be written.
#include <csignal>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "platform/sim/scenario_run.h"

namespace {

// Standard output refused the transcript (a full disk, a closed pipe): the run cannot be told.
constexpr int kTranscriptNotWrittenStatus = 4;

}  // namespace

int main(int argc, char** argv) {
  // A reader that has gone makes the write fail, which is told as such, rather than end the
  // process before it can say so.
  std::signal(SIGPIPE, SIG_IGN);
  if (argc != 2) {
    std::cerr << "usage: uncool-pc SCENARIO.json\n";
    return uncool::sim::kInvalidScenarioStatus;
  }
  std::ifstream file(argv[1], std::ios::binary);
  if (!file) {
    std::cerr << "scenario: cannot read " << argv[1] << '\n';
    return uncool::sim::kInvalidScenarioStatus;
  }
  std::stringstream text;
  text << file.rdbuf();

  const uncool::sim::ScenarioOutcome outcome = uncool::sim::run_scenario_text(text.str());
  if (!outcome.transcript.empty()) std::cout << outcome.transcript << '\n';
  std::cout.flush();
  if (!outcome.message.empty()) std::cerr << outcome.message << '\n';
  if (!std::cout) {
    std::cerr << "uncool-pc: cannot write the transcript to standard output\n";
    return kTranscriptNotWrittenStatus;
  }
  return outcome.status;
}
