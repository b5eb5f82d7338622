// uncool-pc SCENARIO.json: runs the program on a simulated PC built from the scenario and prints
// what happened, as one JSON object or, with --view, as the screen for people (with --html, as a
// page); with --check it holds each run against the scenario's expectation. The statuses are
// those of run_uncool_pc (of check_scenarios with --check); --help and --version answer on
// standard output with 0 (1 when the reply cannot be written), a command line that names no one
// scenario, or an option not known, gets the usage on standard error with 2.
#include <unistd.h>

#include <csignal>
#include <iostream>

#include "replies/reply_output.h"
#include "replies/version_notice.h"
#include "uncool_pc/check/check.h"
#include "uncool_pc/command_line.h"
#include "uncool_pc/running/run.h"
#include "uncool_pc/running/scenario_run.h"
#include "uncool_pc/transcript/printable_text.h"
#include "uncool_pc/transcript/transcript.h"
#include "uncool_pc/view/html_page.h"
#include "uncool_pc/view/run_view.h"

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
      if (!request.fault.empty()) {
        std::cerr << "uncool-pc: " << sim::printable_text(request.fault) << '\n';
      }
      std::cerr << sim::kUncoolPcUsageHint;
      return sim::kInvalidScenarioStatus;
    case sim::UncoolPcRequest::Kind::kCheck: {
      const int status = sim::check_scenarios(request.check, std::cout, std::cerr, STDERR_FILENO);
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
  if (request.html) {
    const std::string name = sim::printable_text(
        request.scenario == "-" ? std::string(sim::kStandardInputName) : request.scenario);
    return sim::run_uncool_pc(
        request.scenario,
        [&name](const sim::SimMachine& machine, const sim::RunEnd& end) {
          return sim::html_view_page(machine, end, name);
        },
        "the page");
  }
  const sim::ViewForm form = sim::view_form(STDOUT_FILENO);
  return sim::run_uncool_pc(
      request.scenario,
      [&form](const sim::SimMachine& machine, const sim::RunEnd& end) {
        return sim::run_view(machine, end, form);
      },
      "the view");
}
