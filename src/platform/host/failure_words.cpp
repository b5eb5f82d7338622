#include "platform/host/failure_words.h"

#include <array>

namespace uncool::host {

namespace {

using enum FailureCase;

// Kept in step with the manual's table of run-time errors (docs/uncool.1), which a test reads.
constexpr std::array kErrorWords = {
    ErrorWords{5, kAny, "an argument out of range", "a text mode the display cannot show"},
    ErrorWords{6, kAny, "overflow", ""},
    ErrorWords{7, kAny, "not enough memory for a file service",
               "also a temporary directory that fills while a stream is copied"},
    ErrorWords{11, kAny, "division by zero", ""},
    ErrorWords{14, kAny, "no room left in the program's string space", ""},
    ErrorWords{15, kAny, "a string longer than 32,767 characters", ""},
    ErrorWords{24, kAny, "a device timeout",
               "a serial port's modem-status lines did not come"},
    ErrorWords{51, kAny, "a failure of the system that has no number of its own",
               "a table of 4 GiB or more; a temporary directory that is missing or cannot be "
               "written"},
    ErrorWords{52, kAny, "a file number that is not open", ""},
    ErrorWords{53, kAny, "the table does not exist", ""},
    ErrorWords{53, kNameCut, "no table has the name cut to its first 255 characters", ""},
    ErrorWords{54, kAny, "a device that cannot be read as a table",
               "KYBD:, SCRN:, NULL:, LPT1: to LPT3:; a table named KYBD: always ends so, at 69, "
               "where the pass first asks whether the table has ended, before any key is read"},
    ErrorWords{55, kAny, "a serial port that is already open", ""},
    ErrorWords{57, kAny, "a device or general failure", ""},
    ErrorWords{57, kSerialPort, "a line error on the serial port",
               "a break, a framing error, or a parity error with PE"},
    ErrorWords{57, kOutput, "the output failed or its reader has gone",
               "a FIFO or pipe as uncool.ltr"},
    ErrorWords{61, kAny, "the disk is full", "also the file size limit, ulimit -f, reached"},
    ErrorWords{62, kAny, "a line read where the data had ended",
               "a piece of 255 characters of a line without a CR that ends exactly at the end of "
               "a block of 128 bytes, with the end-of-file byte 0x1A right after it"},
    ErrorWords{64, kNoTable, "no table named", ""},
    ErrorWords{64, kSerialPort, "a bad option list of the serial port", ""},
    ErrorWords{64, kAny, "a bad file name", ""},
    ErrorWords{67, kAny, "too many open files", ""},
    ErrorWords{68, kAny, "the serial port is not present",
               "its device is missing, is not a terminal or refuses the line settings"},
    ErrorWords{69, kAny, "bytes received on the serial port were lost", ""},
    ErrorWords{70, kAny, "the disk or file system is read-only", ""},
    ErrorWords{71, kAny, "the drive is not ready", ""},
    ErrorWords{72, kAny, "a read or write failed on the device", ""},
    ErrorWords{75, kAny, "access denied",
               "no permission, a directory named, or the table itself as the output"},
    ErrorWords{76, kAny, "a directory on the way to the file does not exist",
               "or a drive other than C:, or a loop of symbolic links"},
    ErrorWords{76, kNameCut,
               "a directory on the way to the file does not exist in the name cut to its first "
               "255 characters",
               ""},
};

// Kept in step with the manual's table of program locations.
constexpr std::array kLocationWords = {
    LocationWords{"12, 15", 12, 15, false, "setting up and clearing the screen",
                  FileConcerned::kNone},
    LocationWords{"18, 26", 18, 26, false, "taking the command tail", FileConcerned::kNone},
    LocationWords{"38", 38, 38, false, "opening the table", FileConcerned::kTable},
    LocationWords{"63", 63, 63, false, "creating uncool.ltr", FileConcerned::kOutput},
    LocationWords{"69", 69, 69, false, "testing for the end of the table", FileConcerned::kTable},
    LocationWords{"85", 85, 85, false, "reading a line", FileConcerned::kTable},
    LocationWords{"90 to 169", 90, 169, true, "the string operations on a line",
                  FileConcerned::kNone},
    LocationWords{"182, 184", 182, 184, false, "writing a pair and its line end",
                  FileConcerned::kOutput},
    LocationWords{"189", 189, 189, false, "closing the files", FileConcerned::kOutput},
};

}  // namespace

std::span<const ErrorWords> error_words() { return kErrorWords; }
std::span<const LocationWords> location_words() { return kLocationWords; }

std::string_view words_for_error(int16_t number, FailureCase failure_case) {
  const ErrorWords* for_any = nullptr;
  const ErrorWords* first = nullptr;
  for (const ErrorWords& row : kErrorWords) {
    if (row.number != number) continue;
    if (row.when == failure_case) return row.words;
    if (first == nullptr) first = &row;
    if (for_any == nullptr && row.when == kAny) for_any = &row;
  }
  if (for_any != nullptr) return for_any->words;
  return first != nullptr ? first->words : "a run-time error";
}

const LocationWords* words_for_location(int16_t location) {
  for (const LocationWords& row : kLocationWords) {
    const bool in = row.range ? location >= row.first && location <= row.last
                              : location == row.first || location == row.last;
    if (in) return &row;
  }
  return nullptr;
}

std::string manual_text_of_error(int16_t number) {
  std::string text;
  for (const ErrorWords& row : kErrorWords) {
    if (row.number != number) continue;
    if (!text.empty()) text += "; ";
    text += row.words;
    if (!row.detail.empty()) {
      text += " (";
      text += row.detail;
      text += ')';
    }
  }
  return text;
}

}  // namespace uncool::host
