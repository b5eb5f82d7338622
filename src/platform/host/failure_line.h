#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace uncool::host {

// A run that ended with a run-time error, as the Linux entry knows it once the run is over.
struct FailedRun {
  int16_t number = 0;    // the run-time error
  int16_t location = 0;  // the program location of the report
  std::string table;     // the table's name as the command line spelled it; empty: none named
};

// The line, for standard error after the report, that says in words what failed, in the form
// "uncool: nosuch.ltr: the table does not exist (error 53)": the file that the failing step
// concerns, as the command line named it ("uncool.ltr" for the output), left out where the step
// concerns none. The words are those of the manual's table of errors (failure_words.h).
std::string failure_line(const FailedRun& run);

// The line for a table that held a line feed and no carriage return, which is read as one long
// line: it says so and how to add the CRs.
std::string line_feed_table_line(std::string_view table);

// A name as a shell reads it back: as it is when it holds nothing a shell takes apart, else in
// single quotes.
std::string shell_word(std::string_view name);

}  // namespace uncool::host
