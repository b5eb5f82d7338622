// uncool-pc SCENARIO.json: runs the program on a simulated PC built from the scenario and prints
// what happened, as one JSON object or, with --view, as the screen for people; with --check it
// holds each run against the scenario's expectation. The statuses are those of run_uncool_pc
// (of check_scenarios with --check); --help and --version answer on standard output with 0 (1
// when the reply cannot be written), a command line that names no one scenario gets the usage on
// standard error with 2.
#include <unistd.h>

#include <csignal>
#include <iostream>

#include "reply_output.h"
#include "uncool_pc/check.h"
#include "uncool_pc/command_line.h"
#include "uncool_pc/run.h"
#include "uncool_pc/run_view.h"
#include "uncool_pc/scenario_run.h"
#include "uncool_pc/transcript.h"
#include "version_notice.h"

int main(int argc, char** argv) {
  namespace sim = uncool::sim;
  // A reader that has gone makes the write fail, which is told as such, rather than end the
  // process before it can say so.
  std::signal(SIGPIPE, SIG_IGN);
  const sim::UncoolPcRequest request = sim::read_uncool_pc_command_line(argc, argv);
  switch (request.kind) {
    case sim::UncoolPcRequest::Kind::kHelp:
      return uncool::reply_on_standard_output("uncool-pc", sim::kUncoolPcHelp);
    case sim::UncoolPcRequest::Kind::kVersion:
      return uncool::reply_on_standard_output("uncool-pc", uncool::version_notice("uncool-pc"));
    case sim::UncoolPcRequest::Kind::kUsageError:
      std::cerr << sim::kUncoolPcUsageHint;
      return sim::kInvalidScenarioStatus;
    case sim::UncoolPcRequest::Kind::kCheck: {
      const int status = sim::check_scenarios(request.checked, std::cout);
      std::cout.flush();
      if (!std::cout) {
        std::cerr << "uncool-pc: cannot write the check to standard output\n";
        return sim::kOutputNotWrittenStatus;
      }
      return status;
    }
    case sim::UncoolPcRequest::Kind::kRun:
      break;
  }
  if (!request.view) {
    return sim::run_uncool_pc(request.scenario, sim::transcript_text, "the transcript");
  }
  const bool colour = sim::view_in_colour(STDOUT_FILENO);
  const int width = sim::view_width(STDOUT_FILENO);
  return sim::run_uncool_pc(
      request.scenario,
      [colour, width](const sim::SimMachine& machine, const sim::RunEnd& end) {
        return sim::run_view(machine, end, colour, width);
      },
      "the view");
}
