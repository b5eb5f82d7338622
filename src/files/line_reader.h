#pragma once

#include <cstdint>

#include "files/file_context.h"
#include "strings/string_value.h"

namespace uncool {

// Longest line or piece that `read_line` delivers.
inline constexpr int kLineAreaBytes = 255;
// Ends the data of a disk file read for input, wherever it stands; it is never consumed.
inline constexpr uint8_t kEndOfFileByte = 0x1A;

// True (-1) when the file has no data left, false (0) otherwise; consumes nothing.
int16_t at_end_of_file(FileContext& files, int16_t file_number);
// The next line, or piece of at most 255 characters, without its line end, as a temporary.
Temporary read_line(FileContext& files, int16_t file_number);

}  // namespace uncool
