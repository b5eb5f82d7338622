#include "uncool/failure_line.h"

#include <cctype>

namespace uncool::host {

namespace {

constexpr std::string_view kOutputName = "uncool.ltr";
// The longest name the program opens; a longer one is cut to it.
constexpr size_t kLongestName = 255;
constexpr int16_t kNoTableNamed = 64;
constexpr int16_t kTableMissing = 53;
constexpr int16_t kPortNotPresent = 68;

bool names_a_serial_port(std::string_view table) {
  if (table.size() < 5) return false;
  const auto upper = [&](size_t i) {
    return static_cast<char>(std::toupper(static_cast<unsigned char>(table[i])));
  };
  return upper(0) == 'C' && upper(1) == 'O' && upper(2) == 'M' &&
         (table[3] == '1' || table[3] == '2') && table[4] == ':';
}

// The names of standard input that need /proc, which a root without it does not have.
bool names_standard_input_through_proc(std::string_view table) {
  return table == "/dev/stdin" || table == "/dev/fd/0" || table == "/proc/self/fd/0";
}

// The line after the failure's that says the way out, where it is not plain; empty for none.
std::string way_out(const FailedRun& run) {
  if (run.number == kNoTableNamed && run.table.empty()) {
    return "Try 'uncool --help' for more information.\n";
  }
  if (run.number != kTableMissing || run.file != FileConcerned::kTable) return {};
  if (run.table.starts_with('-')) {
    return "uncool: the only options are --help and --version; name such a file " +
           shell_word("./" + run.table) + "\n";
  }
  if (names_standard_input_through_proc(run.table)) {
    return "uncool: " + run.table +
           " needs /proc, which is not there; standard input is read with: uncool -\n";
  }
  return {};
}

}  // namespace

std::string failure_line(const FailedRun& run) {
  FailureCase failure_case = FailureCase::kAny;
  if (run.table.empty()) {
    failure_case = FailureCase::kNoTable;
  } else if (run.file == FileConcerned::kOutput) {
    failure_case = FailureCase::kOutput;
  } else if (names_a_serial_port(run.table)) {
    failure_case = FailureCase::kSerialPort;
  } else if (run.file == FileConcerned::kTable && run.table.size() > kLongestName) {
    failure_case = FailureCase::kNameCut;
  }

  std::string line = "uncool: ";
  if (run.file == FileConcerned::kOutput) {
    line += kOutputName;
    line += ": ";
  } else if (run.file == FileConcerned::kTable && !run.table.empty()) {
    line += shell_word(run.table);
    line += ": ";
  }
  const std::string_view cause = words_for_cause(run.number, run.causes);
  line += cause.empty() ? words_for_error(run.number, failure_case) : cause;
  if (run.number == kPortNotPresent && failure_case == FailureCase::kSerialPort &&
      !run.port_refusal.empty()) {
    line += ": ";
    line += run.port_refusal;
  }
  line += " (error " + std::to_string(run.number) + ")\n";
  return line + way_out(run);
}

std::string line_feed_table_line(std::string_view table, LineFeedFault fault) {
  const std::string name = shell_word(table);
  // The CRs added before each LF; for the second fault first taken out wherever they stand (LF
  // CR puts them at the start of the next line).
  const std::string sed =
      fault == LineFeedFault::kAlone ? "sed 's/$/\\r/'" : "sed 's/\\r//g; s/$/\\r/'";
  // Standard input has been read: the CRs go in on the way, not from a file read again.
  const bool standard_input = table == "-" || table == "/dev/stdin";
  const std::string way = standard_input ? "... | " + sed + " | uncool -"
                                         : sed + " " + name + " > dos.ltr; then: uncool dos.ltr";
  if (fault == LineFeedFault::kAlone) {
    return "uncool: " + name +
           ": no line ends in a carriage return (CR); lines ending in LF alone are not lines "
           "here. Add the CRs first: " +
           way + "\n";
  }
  return "uncool: " + name +
         ": no pair was converted, and its line feeds (LF) are part of its lines: a line ends in "
         "CR or CR LF here, and an LF before the CR belongs to the line. Make the line ends CR LF "
         "first: " +
         way + "\n";
}

}  // namespace uncool::host
