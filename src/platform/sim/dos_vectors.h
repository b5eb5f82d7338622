#pragma once

#include <cstdint>

namespace uncool::sim {

// Vectors that only the simulated machine's BIOS and DOS raise or read; the system leaves them
// alone.
namespace dos_vector {
inline constexpr uint8_t kBiosBreak = 0x1B;  // the BIOS's Ctrl+Break
inline constexpr uint8_t kTerminate = 0x22;  // where DOS returns to the parent
inline constexpr uint8_t kDosBreak = 0x23;   // DOS's Ctrl-C
}  // namespace dos_vector

}  // namespace uncool::sim
