#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/files/host_cause.h"
#include "platform/host/shell_word.h"
#include "uncool/failure_words.h"

namespace uncool::host {

// A run that ended with a run-time error, as the Linux entry knows it once the run is over.
struct FailedRun {
  int16_t number = 0;                         // the run-time error
  FileConcerned file = FileConcerned::kNone;  // the file the failing step concerns
  std::string table;  // the table's name as the command line spelled it; empty: none named
  std::vector<HostCause> causes = {};  // what the host met in the calls that failed
  // What kept the table's serial port from serving, with the device tried and what chose it;
  // empty when the table is no serial port or nothing was amiss.
  std::string port_refusal = {};
};

// The line, for standard error after the report, that says in words what failed, in the form
// "uncool: nosuch.ltr: the table does not exist (error 53)": the file that the failing step
// concerns, as the command line named it ("uncool.ltr" for the output), left out where the step
// concerns none. The words are those of the manual's table of errors (failure_words.h): for the
// cause the host met where there are words for it, else for what the run was doing. Where the
// way out is not plain, a line after it says it: the GNU hint at --help for no table, the
// options and the way to name a file beginning with '-', '-' for a missing /dev/stdin.
std::string failure_line(const FailedRun& run);

// How the table's line feeds kept its lines from being read as meant.
enum class LineFeedFault : uint8_t {
  kAlone,                  // no CR at all: the table is read as one long line
  kBeforeCarriageReturns,  // CRs came (LF CR line ends, say), yet no pair: the LFs are in lines
};

// The line for a table whose line feeds are part of its lines: it says so, how to give it CR LF
// line ends and how to go on.
std::string line_feed_table_line(std::string_view table, LineFeedFault fault);

}  // namespace uncool::host
