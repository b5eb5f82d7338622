#include "platform/host/failure_line.h"

#include <cctype>

#include "platform/host/failure_words.h"

namespace uncool::host {

namespace {

constexpr std::string_view kOutputName = "uncool.ltr";
// The longest name the program opens; a longer one is cut to it.
constexpr size_t kLongestName = 255;

bool names_a_serial_port(std::string_view table) {
  if (table.size() < 5) return false;
  const auto upper = [&](size_t i) {
    return static_cast<char>(std::toupper(static_cast<unsigned char>(table[i])));
  };
  return upper(0) == 'C' && upper(1) == 'O' && upper(2) == 'M' &&
         (table[3] == '1' || table[3] == '2') && table[4] == ':';
}

}  // namespace

std::string shell_word(std::string_view name) {
  const bool plain = !name.empty() && name.find_first_not_of(
                                          "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                          "0123456789_./-+,:@%=") == std::string_view::npos;
  if (plain) return std::string(name);
  std::string quoted = "'";
  for (const char c : name) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  quoted += '\'';
  return quoted;
}

std::string failure_line(const FailedRun& run) {
  const LocationWords* location = words_for_location(run.location);
  const FileConcerned file = location != nullptr ? location->file : FileConcerned::kNone;
  FailureCase failure_case = FailureCase::kAny;
  if (run.table.empty()) {
    failure_case = FailureCase::kNoTable;
  } else if (file == FileConcerned::kOutput) {
    failure_case = FailureCase::kOutput;
  } else if (names_a_serial_port(run.table)) {
    failure_case = FailureCase::kSerialPort;
  } else if (file == FileConcerned::kTable && run.table.size() > kLongestName) {
    failure_case = FailureCase::kNameCut;
  }

  std::string line = "uncool: ";
  if (file == FileConcerned::kOutput) {
    line += kOutputName;
    line += ": ";
  } else if (file == FileConcerned::kTable && !run.table.empty()) {
    line += shell_word(run.table);
    line += ": ";
  }
  line += words_for_error(run.number, failure_case);
  line += " (error " + std::to_string(run.number) + ")\n";
  return line;
}

std::string line_feed_table_line(std::string_view table) {
  const std::string name = shell_word(table);
  return "uncool: " + name +
         ": no line ends in a carriage return (CR); lines ending in LF alone are not lines "
         "here. Add the CRs first: sed 's/$/\\r/' " +
         name + " > dos.ltr\n";
}

}  // namespace uncool::host
