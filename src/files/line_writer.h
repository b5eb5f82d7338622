#pragma once

#include <cstdint>

#include "files/file_context.h"
#include "strings/string_value.h"

namespace uncool {

// The text and then the line end CR LF, each in a system write of its own: output is not buffered.
void write_line(FileContext& files, int16_t file_number, StringOperand text);
// The two halves of `write_line`, each looking the file up again, so that a caller can tell a
// failure in the text from one in the line end.
void write_text(FileContext& files, int16_t file_number, const StringOperand& text);
void write_line_end(FileContext& files, int16_t file_number);

}  // namespace uncool
