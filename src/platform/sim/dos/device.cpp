#include "platform/sim/dos/device.h"

#include <array>

namespace uncool::sim {
namespace {

struct Named {
  std::string_view name;
  DosDevice::Kind kind;
  int unit;
};

constexpr std::array<Named, 12> kDevices = {{
    {"CON", DosDevice::Kind::kConsole, 0},
    {"AUX", DosDevice::Kind::kSerial, 0},
    {"PRN", DosDevice::Kind::kPrinter, 0},
    {"NUL", DosDevice::Kind::kNull, 0},
    {"CLOCK$", DosDevice::Kind::kClock, 0},
    {"LPT1", DosDevice::Kind::kPrinter, 0},
    {"LPT2", DosDevice::Kind::kPrinter, 1},
    {"LPT3", DosDevice::Kind::kPrinter, 2},
    {"COM1", DosDevice::Kind::kSerial, 0},
    {"COM2", DosDevice::Kind::kSerial, 1},
    {"COM3", DosDevice::Kind::kSerial, 2},
    {"COM4", DosDevice::Kind::kSerial, 3},
}};

}  // namespace

std::optional<DosDevice> dos_device_named(std::string_view part) {
  const std::string_view name = part.substr(0, part.find('.'));
  for (const auto& device : kDevices) {
    if (device.name == name) return DosDevice{device.kind, device.unit, std::string(name)};
  }
  return std::nullopt;
}

}  // namespace uncool::sim
