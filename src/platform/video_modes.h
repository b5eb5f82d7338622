#pragma once

#include <cstdint>

namespace uncool::platform {

// The text columns a BIOS reports for a video mode: 40 for the 40-column text and graphics modes
// (0, 1, 4, 5, 13 and the 256-colour mode 19), 80 for all others.
constexpr uint8_t bios_columns_of_mode(uint8_t mode) {
  switch (mode) {
    case 0:
    case 1:
    case 4:
    case 5:
    case 13:
    case 19:
      return 40;
    default:
      return 80;
  }
}

}  // namespace uncool::platform
