#include "frame/error_report.h"

#include <cstdlib>

#include "frame/screen_output.h"

namespace uncool {

std::string number_text(int16_t number) {
  std::string text(1, number < 0 ? '-' : ' ');
  text += std::to_string(std::abs(int{number}));
  text += ' ';
  return text;
}

void report_run_time_error(RunTime& run_time, int16_t error_number) {
  run_time.screen.attribute = 7;
  std::string report = "\rError";
  report += number_text(error_number);
  report += " at pgm-ctr:";
  report += number_text(run_time.program_location);
  write_screen_text(run_time, report);
}

}  // namespace uncool
