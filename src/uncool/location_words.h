#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "conversion/program_locations.h"
#include "uncool/failure_words.h"

namespace uncool {

// A program location of the pass as the manual's table of locations gives it, taken from the
// pass's own names, so that a location that moves moves its words. The Linux entry names by it
// the file the failing step concerns.
struct LocationWords {
  int16_t first;  // the locations it stands for: first to last, or exactly these two
  int16_t last;
  bool range;  // "first to last" rather than "first, last"
  std::string_view words;
  host::FileConcerned file;
};

namespace location_words_detail {
using host::FileConcerned;
inline constexpr std::array kLocationWords = {
    LocationWords{location::kSetTextScreen, location::kClearScreen, false,
                  "setting up and clearing the screen", FileConcerned::kNone},
    LocationWords{location::kCommandTail, location::kInputModeText, false,
                  "taking the command tail", FileConcerned::kNone},
    LocationWords{location::kOpenInput, location::kOpenInput, false, "opening the table",
                  FileConcerned::kTable},
    LocationWords{location::kOpenOutput, location::kOpenOutput, false, "creating uncool.ltr",
                  FileConcerned::kOutput},
    LocationWords{location::kAtEndOfFile, location::kAtEndOfFile, false,
                  "testing for the end of the table", FileConcerned::kTable},
    LocationWords{location::kReadLine, location::kReadLine, false, "reading a line",
                  FileConcerned::kTable},
    LocationWords{location::kAssignInputLine, location::kAssignSwappedPair, true,
                  "the string operations on a line", FileConcerned::kNone},
    LocationWords{location::kWriteText, location::kWriteLineEnd, false,
                  "writing a pair and its line end", FileConcerned::kOutput},
    LocationWords{location::kCloseAll, location::kCloseAll, false, "closing the files",
                  FileConcerned::kOutput},
};
}  // namespace location_words_detail

inline std::span<const LocationWords> location_words() {
  return location_words_detail::kLocationWords;
}

// As the manual shows it: "38", "182, 184", "90 to 169".
inline std::string location_label(const LocationWords& row) {
  if (row.first == row.last) return std::to_string(row.first);
  return std::to_string(row.first) + (row.range ? " to " : ", ") + std::to_string(row.last);
}

// The row of the location, or null for one the manual does not list.
inline const LocationWords* words_for_location(int16_t location) {
  for (const LocationWords& row : location_words()) {
    const bool in = row.range ? location >= row.first && location <= row.last
                              : location == row.first || location == row.last;
    if (in) return &row;
  }
  return nullptr;
}

// The file the step at the location concerns.
inline host::FileConcerned file_concerned_at(int16_t location) {
  const LocationWords* row = words_for_location(location);
  return row != nullptr ? row->file : host::FileConcerned::kNone;
}

}  // namespace uncool
