#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/host/files/host_cause.h"

namespace uncool::host {

// What a failed run was doing when it failed, as far as the words for its error depend on it.
enum class FailureCase {
  kAny,         // whatever the run did
  kNoTable,     // the command line named no table
  kSerialPort,  // the table is a serial port (COM1: or COM2:)
  kOutput,      // the failing step was one on uncool.ltr
  kNameCut,     // the table's name is longer than the 255 characters a name keeps
};

// The words for a run-time error number, in the line that explains a failed run and in the
// manual's table of errors. A number may have several rows, each for a case; the manual gives
// them all, each followed by its detail in brackets, joined by "; ".
struct ErrorWords {
  int16_t number;
  FailureCase when;
  std::string_view words;   // what went wrong, as the explaining line says it
  std::string_view detail;  // what more the manual says of it; may be empty
};

// Which file a step of the pass concerns, named in the explaining line.
enum class FileConcerned { kNone, kTable, kOutput };

// The words for a cause the host met (files/host_cause.h) where the number covers several, said
// in the explaining line instead of the number's general words.
struct CauseWords {
  int16_t number;
  HostCause cause;
  std::string_view words;
};

std::span<const ErrorWords> error_words();
std::span<const CauseWords> cause_words();

// The words for the error in that case: the row for the case, else the number's row for any
// case, else its first; "a run-time error" for a number that has none.
std::string_view words_for_error(int16_t number, FailureCase failure_case);
// The words for the first of the causes met that the number has words for; empty for none.
std::string_view words_for_cause(int16_t number, std::span<const HostCause> causes);
// The manual's text of the number's entry: each row's words, its detail in brackets after them,
// the rows joined by "; ", then the words of its causes after "as the host met it: ", joined by
// "; ". Empty for a number without words.
std::string manual_text_of_error(int16_t number);

}  // namespace uncool::host
