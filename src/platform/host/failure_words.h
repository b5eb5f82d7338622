#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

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

// A program location of the pass as the manual's table of locations gives it.
struct LocationWords {
  std::string_view label;  // as the manual shows it: "38", "182, 184", "90 to 169"
  int16_t first;           // the locations it stands for: first to last, or exactly these two
  int16_t last;
  bool range;              // "first to last" rather than "first, last"
  std::string_view words;
  FileConcerned file;
};

std::span<const ErrorWords> error_words();
std::span<const LocationWords> location_words();

// The words for the error in that case: the row for the case, else the number's row for any
// case, else its first; "a run-time error" for a number that has none.
std::string_view words_for_error(int16_t number, FailureCase failure_case);
// The row of the location, or null for one the manual does not list.
const LocationWords* words_for_location(int16_t location);
// The manual's text of the number's entry: each row's words, its detail in brackets after them,
// the rows joined by "; ". Empty for a number without words.
std::string manual_text_of_error(int16_t number);

}  // namespace uncool::host
