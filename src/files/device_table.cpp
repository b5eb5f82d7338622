#include "files/device_table.h"

#include <array>
#include <utility>

namespace uncool {

namespace {

constexpr uint8_t kNoWidth = 255;
constexpr uint8_t kPrinterWidth = 80;

// In the order in which the names are tried.
constexpr std::array<std::pair<std::string_view, Device>, 8> kDeviceNames = {{
    {"KYBD:", Device::kKeyboard},
    {"SCRN:", Device::kScreen},
    {"NULL:", Device::kNull},
    {"LPT1:", Device::kPrinter1},
    {"LPT2:", Device::kPrinter2},
    {"LPT3:", Device::kPrinter3},
    {"COM1:", Device::kSerial1},
    {"COM2:", Device::kSerial2},
}};

}  // namespace

std::optional<Device> device_for_name(std::string_view upper_cased_name) {
  const std::string_view device_part = upper_cased_name.substr(0, kDeviceNameLength);
  for (const auto& [name, device] : kDeviceNames) {
    if (device_part == name) return device;
  }
  return std::nullopt;
}

bool is_serial_port(Device device) {
  return device == Device::kSerial1 || device == Device::kSerial2;
}

uint8_t device_width(Device device, uint8_t screen_columns) {
  switch (device) {
    case Device::kScreen:
      return screen_columns;
    case Device::kPrinter1:
    case Device::kPrinter2:
    case Device::kPrinter3:
      return kPrinterWidth;
    default:
      return kNoWidth;
  }
}

}  // namespace uncool
