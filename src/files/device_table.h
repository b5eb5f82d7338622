#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "files/file_entry.h"

namespace uncool {

// Every device name is five characters long, the colon included ("COM1:").
inline constexpr size_t kDeviceNameLength = 5;

// The device a name stands for: its first five characters, upper-cased, are one of the device
// names ("KYBD:", "SCRN:", "NULL:", "LPT1:" to "LPT3:", "COM1:", "COM2:"); anything else is a
// disk file.
std::optional<Device> device_for_name(std::string_view upper_cased_name);

bool is_serial_port(Device device);

// Line width of an entry opened on a device: the printers' 80, the screen's columns, else 255.
uint8_t device_width(Device device, uint8_t screen_columns);

}  // namespace uncool
