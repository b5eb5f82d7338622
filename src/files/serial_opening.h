#pragma once

#include <cstdint>
#include <string_view>

#include "files/file_context.h"
#include "files/file_entry.h"

namespace uncool {

// Opens the serial port `device` ("COM1:" or "COM2:") under the file number, once the mode and
// the name have passed their checks; `options` is the name's text after the colon. Every failure
// raises its run-time error and leaves the table as it was; from the installation of the port's
// handler on, the replaced handler is put back first and a port that exists is reset.
void open_serial_port(FileContext& files, Device device, std::string_view options,
                      int16_t file_number, int16_t record_length);

}  // namespace uncool
