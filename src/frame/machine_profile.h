#pragma once

#include <cstdint>

namespace uncool {

enum class ProcessorClass : uint8_t { k8086, k286 };

// What an environment override says.
enum class Flag : uint8_t { kNotGiven, kYes, kNo };

// The machine as start-up found it; never changed afterwards.
struct MachineProfile {
  uint8_t dos_major_version = 0;
  ProcessorClass processor = ProcessorClass::k8086;
  bool coprocessor_present = false;
  uint16_t coprocessor_control_word = 0;
  Flag coprocessor_override = Flag::kNotGiven;  // "87"
  Flag snow_check_override = Flag::kNotGiven;   // "CGASNOWCHK"
  Flag hercules_override = Flag::kNotGiven;     // "HERC"
  Flag incolor_override = Flag::kNotGiven;      // "HINCOLOR"
  Flag vga_override = Flag::kNotGiven;          // "VGA"
};

}  // namespace uncool
