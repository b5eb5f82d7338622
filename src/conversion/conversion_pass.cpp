#include "conversion/conversion_pass.h"

#include <array>

#include "conversion/program_locations.h"
#include "files/file_closing.h"
#include "files/file_opening.h"
#include "files/line_reader.h"
#include "files/line_writer.h"
#include "frame/command_tail.h"
#include "frame/display.h"
#include "frame/fault_handlers.h"
#include "frame/program_end.h"
#include "frame/program_start.h"
#include "strings/string_operations.h"

namespace uncool {

namespace {

constexpr int16_t kInputFile = 1;
constexpr int16_t kOutputFile = 2;
constexpr int16_t kRecordLength = 128;  // ignored for "I" and "O"
constexpr int16_t kPairLength = 2;
constexpr std::array<uint8_t, 1> kInputMode = {'I'};
constexpr std::array<uint8_t, 1> kOutputMode = {'O'};

}  // namespace

void conversion_pass(RunTime& run_time) {
  auto at = [&](int16_t location) { enter_call(run_time, location); };
  StringSpace& space = run_time.strings;

  at(location::kStartProgram);
  start_program(run_time);
  StringVariable input_line;
  StringVariable swapped_pair;

  at(location::kSetTextScreen);
  set_text_screen(run_time, 0);
  at(location::kClearScreen);
  clear_screen(run_time);
  FileContext files = run_time.file_context();

  // The table is opened before the result, so a table that cannot be opened leaves
  // "uncool.ltr" untouched.
  at(location::kCommandTail);
  Temporary table_name = command_tail_string(run_time);
  at(location::kInputModeText);
  Temporary input_mode = make_string(space, kInputMode);
  at(location::kOpenInput);
  open_file(files, kInputFile, std::move(table_name), std::move(input_mode), kRecordLength);

  at(location::kOutputModeText);
  Temporary output_mode = make_string(space, kOutputMode);
  at(location::kOpenOutput);
  open_file(files, kOutputFile, run_time.output_name, std::move(output_mode), kRecordLength);

  while (true) {
    at(location::kAtEndOfFile);
    if (at_end_of_file(files, kInputFile)) break;
    at(location::kReadLine);
    Temporary line = read_line(files, kInputFile);
    at(location::kAssignInputLine);
    assign_string(space, input_line, std::move(line));

    // The comment test comes first: only it drops the line "//", which has the pair's length.
    at(location::kLeftPart);
    Temporary start = left_part(space, input_line, 2);
    at(location::kCommentTest);
    if (strings_equal(space, std::move(start), run_time.comment_marker)) continue;
    at(location::kLengthTest);
    if (string_length(space, input_line) != kPairLength) continue;

    at(location::kSecondCharacter);
    Temporary second = middle_part(space, input_line, 2, 1);
    at(location::kFirstCharacter);
    Temporary first = middle_part(space, input_line, 1, 1);
    at(location::kConcatenate);
    Temporary swapped = concatenate(space, std::move(second), std::move(first));
    at(location::kAssignSwappedPair);
    assign_string(space, swapped_pair, std::move(swapped));

    // The text and the line end are reported apart.
    at(location::kWriteText);
    write_text(files, kOutputFile, swapped_pair);
    at(location::kWriteLineEnd);
    write_line_end(files, kOutputFile);
  }

  at(location::kCloseAll);
  close_all_files(files);
  at(location::kCloseAllAgain);
  close_all_files(files);
  at(location::kEndProgram);
  end_program(run_time, 0);
}

}  // namespace uncool
