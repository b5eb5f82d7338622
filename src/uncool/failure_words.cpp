/*
 * Holds the words for run-time errors and their host causes in two constant tables, and looks them
 * up by error number. The explaining line needs one phrase, so words_for_error picks a single row
 * by number and case, and words_for_cause picks one by number and cause. The manual needs them
 * all, so manual_text_of_error joins the rows of a number from both tables. Row order matters: it
 * is the order of the manual's text, and it settles which row wins where several would do.
 */
#include "uncool/failure_words.h"

#include <array>

namespace uncool::host {

namespace {

using enum FailureCase;

// Kept in step with the manual's table of run-time errors (docs/uncool.1), which a test reads.
constexpr std::array kErrorWords = {
    ErrorWords{5, kAny, "an argument out of range", "a text mode the display cannot show"},
    ErrorWords{6, kAny, "overflow", ""},
    ErrorWords{7, kAny, "not enough memory for a file service", ""},
    ErrorWords{11, kAny, "division by zero", ""},
    ErrorWords{14, kAny, "no room left in the program's string space", ""},
    ErrorWords{15, kAny, "a string longer than 32,767 characters", ""},
    ErrorWords{24, kAny, "a device timeout",
               "a serial port's modem-status lines did not come"},
    ErrorWords{51, kAny, "a failure of the system that has no number of its own", ""},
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
    ErrorWords{61, kAny, "the disk is full", ""},
    ErrorWords{62, kAny, "a line read where the data had ended",
               "a piece of 255 characters of a line without a CR that ends exactly at the end of "
               "a block of 128 bytes, with the end-of-file byte 0x1A right after it"},
    ErrorWords{64, kNoTable, "no table named", ""},
    ErrorWords{64, kSerialPort, "a bad option list of the serial port", ""},
    ErrorWords{64, kAny, "a bad file name", ""},
    ErrorWords{67, kAny, "too many open files", ""},
    ErrorWords{68, kAny, "the serial port is not present",
               "the line names the device tried, UNCOOL_COM1 or UNCOOL_COM2 or the standard "
               "/dev/ttyS0 or /dev/ttyS1, and what it met: no such device, is not a character "
               "device, permission denied, is not a terminal, refuses the line settings"},
    ErrorWords{69, kAny, "bytes received on the serial port were lost", ""},
    ErrorWords{70, kAny, "the disk or file system is read-only", ""},
    ErrorWords{71, kAny, "the drive is not ready", ""},
    ErrorWords{72, kAny, "a read or write failed on the device", ""},
    ErrorWords{75, kAny, "access denied", ""},
    ErrorWords{76, kAny, "a directory on the way to the file does not exist", ""},
    ErrorWords{76, kNameCut,
               "a directory on the way to the file does not exist in the name cut to its first "
               "255 characters",
               ""},
};

using enum HostCause;

// Kept in step with the manual's table of run-time errors too, in the order it gives them.
constexpr std::array kCauseWords = {
    CauseWords{7, kTemporaryDirectoryFull, "the temporary directory (TMPDIR, else /tmp) is full"},
    CauseWords{7, kFileSizeLimitInCopy,
               "the file size limit (ulimit -f) keeps the table from being copied"},
    CauseWords{51, kTableTooLarge, "the table is 4 GiB or more"},
    CauseWords{51, kTemporaryDirectoryUnusable,
               "the temporary directory (TMPDIR, else /tmp) is missing or cannot be written"},
    CauseWords{61, kQuotaReached, "the disk quota is used up"},
    CauseWords{61, kFileSizeLimit, "the file size limit (ulimit -f) is reached"},
    CauseWords{67, kNoDescriptorLeft, "no descriptor left (ulimit -n)"},
    CauseWords{67, kSystemOutOfFiles, "the system has no open file left"},
    CauseWords{70, kReadOnlyFileSystem, "read-only file system"},
    CauseWords{75, kPermissionDenied, "permission denied"},
    CauseWords{75, kIsDirectory, "is a directory"},
    CauseWords{75, kTableAsOutput, "is the table being read"},
    CauseWords{75, kDiskFull, "the disk is full"},
    CauseWords{75, kQuotaReached, "the disk quota is used up"},
    CauseWords{76, kSymbolicLinkLoop, "a loop of symbolic links"},
    CauseWords{76, kNameTooLong, "the name is too long for the host"},
    CauseWords{76, kNotADirectory, "a part of the path is not a directory"},
    CauseWords{76, kOtherDrive, "no drive but C: exists"},
};

}  // namespace

// The tables are constants that last as long as the program, and their words are string literals,
// so the spans and views handed out here stay valid without a copy.
std::span<const ErrorWords> error_words() { return kErrorWords; }
std::span<const CauseWords> cause_words() { return kCauseWords; }

// One scan does it: an exact case returns at once, and the fallbacks are only remembered until the
// scan ends. For 64 with kSerialPort the second row of that number matches, "a bad option list of
// the serial port"; for 64 with kNameCut none does, and the row for any case gives "a bad file
// name".
std::string_view words_for_error(int16_t number, FailureCase failure_case) {
  const ErrorWords* for_any = nullptr;
  const ErrorWords* first = nullptr;
  for (const ErrorWords& row : kErrorWords) {
    if (row.number != number) continue;
    // The exact case must be tested before the fallbacks are used, as a row for any case may come
    // first: for 57 with kOutput the scan passes "a device or general failure" before it reaches
    // the row for the output.
    if (row.when == failure_case) return row.words;
    if (first == nullptr) first = &row;
    if (for_any == nullptr && row.when == kAny) for_any = &row;
  }
  if (for_any != nullptr) return for_any->words;
  // A number whose rows all name other cases still gets its first row; only a number with no row
  // at all gets the general words.
  return first != nullptr ? first->words : "a run-time error";
}

// The order of the causes given decides, not that of the table, so the outer loop runs over them.
// With 75 and the causes kReadOnlyFileSystem, then kQuotaReached, the first has a row only under
// 70 and is passed over, and the answer is "the disk quota is used up".
std::string_view words_for_cause(int16_t number, std::span<const HostCause> causes) {
  for (const HostCause cause : causes) {
    for (const CauseWords& row : kCauseWords) {
      // Number and cause must both match, since one cause can stand under two numbers: kDiskFull
      // has words under 75 alone, kQuotaReached under 61 and 75.
      if (row.number == number && row.cause == cause) return row.words;
    }
  }
  return {};
}

// For 67 this gives "too many open files; as the host met it: no descriptor left (ulimit -n); the
// system has no open file left".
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
  bool first_cause = true;
  for (const CauseWords& row : kCauseWords) {
    if (row.number != number) continue;
    // The first cause brings its own "; " without a look at whether text is empty, so a number in
    // kCauseWords needs a row in kErrorWords too, or its text would begin with the separator.
    text += first_cause ? "; as the host met it: " : "; ";
    text += row.words;
    first_cause = false;
  }
  return text;
}

}  // namespace uncool::host
