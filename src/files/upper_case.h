#pragma once

#include <cstdint>

namespace uncool {

// A letter a to z in upper case; every other byte as it is. Names, mode letters and option lists
// are compared in upper case.
inline uint8_t upper_case(uint8_t byte) {
  return byte >= 'a' && byte <= 'z' ? static_cast<uint8_t>(byte - 'a' + 'A') : byte;
}

}  // namespace uncool
