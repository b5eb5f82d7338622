#pragma once

#include <cstdint>
#include <string_view>

#include "frame/run_time.h"

namespace uncool {

// Writes one cell of the active page, waiting for the horizontal retrace first when snow
// avoidance is on in 80-column colour text.
void put_cell(RunTime& run_time, uint8_t row, uint8_t column, uint8_t character);

// The frame's screen output: characters at the text position in the text attribute. A carriage
// return moves to the first column of the next line and, on the last line, scrolls the screen up.
void write_screen_text(RunTime& run_time, std::string_view text);

}  // namespace uncool
