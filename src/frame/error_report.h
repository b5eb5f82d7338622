#pragma once

#include <cstdint>
#include <string>

#include "frame/run_time.h"

namespace uncool {

// A number as the report shows it: the sign's place (a blank, or "-"), the digits, one blank.
std::string number_text(int16_t number);

// Writes 'Error N  at pgm-ctr: L ' on the screen, after a carriage return, in attribute 7; the
// program location is the one of the pass's call now running. No line end follows.
void report_run_time_error(RunTime& run_time, int16_t error_number);

}  // namespace uncool
