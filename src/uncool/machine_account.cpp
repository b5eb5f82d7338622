/*
 * Turns what the machine recorded of a run into the facts of a failure and the line on line feeds,
 * asking the machine and keeping no state.
 */
#include "uncool/machine_account.h"

namespace uncool::host {

FailedRun failed_run(const HostMachine& machine, int16_t number, FileConcerned file) {
  const std::string& table = machine.table_name();
  FailedRun run{number, file, table};
  const auto causes = machine.failure_causes();
  run.causes.assign(causes.begin(), causes.end());
  // The port the table names: "COM1:..." or "COM2:...", in either case.
  if (table.size() >= 5 && (table[3] == '1' || table[3] == '2')) {
    // The digit becomes an index from 0: '1' gives 0 and '2' gives 1. The size test above keeps
    // table[3] within the name.
    run.port_refusal = machine.serial_port_refusal(table[3] - '1');
  }
  return run;
}

std::string line_feeds_line(const HostMachine& machine) {
  switch (machine.table_line_feeds()) {
    case HostDosFiles::LineFeeds::kAlone:
      return line_feed_table_line(machine.table_name(), LineFeedFault::kAlone);
    case HostDosFiles::LineFeeds::kBeforeCarriageReturns:
      return line_feed_table_line(machine.table_name(), LineFeedFault::kBeforeCarriageReturns);
    case HostDosFiles::LineFeeds::kAsExpected:
      break;
  }
  return {};
}

}  // namespace uncool::host
