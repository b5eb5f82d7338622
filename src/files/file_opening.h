#pragma once

#include <cstdint>

#include "files/file_context.h"
#include "strings/string_value.h"

namespace uncool {

// Binds a file number to a named disk file or device. Consumes its name and mode operands as
// temporaries are consumed. Every failure raises a run-time error and leaves the table as it was.
void open_file(FileContext& files, int16_t file_number, StringOperand name, StringOperand mode,
               int16_t record_length);

}  // namespace uncool
