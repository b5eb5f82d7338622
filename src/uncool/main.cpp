#include <unistd.h>

#include <string>

#include "conversion/conversion_pass.h"
#include "frame/program_run.h"
#include "platform/host/machine.h"
#include "platform/host/process/death_by_signal.h"
#include "platform/host/process/signals.h"
#include "replies/reply_output.h"
#include "uncool/failure_line.h"
#include "uncool/lines_after_the_run.h"
#include "uncool/location_words.h"
#include "uncool/machine_account.h"
#include "uncool/uninvertible_line.h"
#include "uncool/usage_reply.h"

namespace {

// What the lines after the run say, gathered while the machine still stands.
struct AfterTheRun {
  int exit_status = 0;
  std::string failure;    // the line that explains a run-time error; empty for none
  std::string line_ends;  // the line on a table whose line feeds are in its lines; empty: none
  std::string undoing;    // the line on a table that uncool.ltr does not undo; empty for none
};

AfterTheRun run_on_the_host(int argc, char** argv, uncool::host::HostSignals& signals) {
  uncool::host::HostMachine machine(argc, argv, environ, signals);
  int16_t location = 0;
  const int status =
      uncool::run_program(machine.machine(), uncool::conversion_pass,
                          [&location](const uncool::RunTime& run) { location = run.program_location; });
  AfterTheRun after;
  after.exit_status = machine.exit_status(status);
  // A run-time error ends with its number; a start-up check's failure (1) has told its message,
  // and a signal ends with a status of its own.
  if (!machine.ended_by_signal() && status > uncool::kStartUpFailedStatus) {
    after.failure = uncool::host::failure_line(
        uncool::host::failed_run(machine, static_cast<int16_t>(status), uncool::file_concerned_at(location)));
  }
  after.line_ends = uncool::host::line_feeds_line(machine);
  after.undoing = uncool::host::uninvertible_line(machine.pair_watch(), machine.table_name());
  return after;
}

}  // namespace

int main(int argc, char** argv) {
  if (const auto reply = uncool::host::usage_reply(argc, argv)) {
    return uncool::reply_on_standard_output("uncool", *reply);
  }
  int exit_status = 0;
  int ending_signal = 0;
  {
    uncool::host::HostSignals signals;
    // The machine is gone when this returns: the report has been shown and the terminal given
    // back.
    const AfterTheRun after = run_on_the_host(argc, argv, signals);
    // Then, below the report, what failed in words, what the table's line ends did, and whether
    // uncool.ltr undoes the table, with the run's signals still standing.
    uncool::host::write_lines_after_the_run(after.failure + after.line_ends + after.undoing,
                                            signals);
    exit_status = after.exit_status;
    ending_signal = signals.recorded();
  }
  if (ending_signal != 0) uncool::host::die_by_signal(ending_signal);
  return exit_status;
}
