#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace uncool::sim {

// One of DOS's own character devices. DOS finds them by the name field of the last part of a
// path, whatever its extension and in any existing directory: "NUL", "NUL.TXT", "SUB\NUL".
struct DosDevice {
  enum class Kind : uint8_t {
    kConsole,  // CON: the keyboard through the BIOS keyboard service, the screen
    kNull,     // NUL
    kPrinter,  // PRN (LPT1), LPT1 to LPT3
    kSerial,   // AUX (COM1), COM1 to COM4: the BIOS serial service
    kClock,    // CLOCK$
  };
  Kind kind = Kind::kNull;
  int unit = 0;      // from 0: the printer or the serial port
  std::string name;  // as DOS names it, e.g. "NUL"
};

// The device that a part of a path as DOS keeps it ("NUL.TXT") names; nothing for a file name.
std::optional<DosDevice> dos_device_named(std::string_view part);

}  // namespace uncool::sim
