#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace uncool::platform {

// Copies count bytes between places that do not overlap. Most copies of the conversion are one,
// two or a few bytes long (a pair's characters, a line end, a short line): those are done with
// a pair of fixed-size moves, which cost less than a call of memcpy.
inline void copy_bytes(uint8_t* to, const uint8_t* from, size_t count) {
  if (count >= 8) {
    if (count > 16) {
      std::memcpy(to, from, count);
      return;
    }
    // Two moves of 8 that overlap in the middle.
    uint64_t head, tail;
    std::memcpy(&head, from, 8);
    std::memcpy(&tail, from + count - 8, 8);
    std::memcpy(to, &head, 8);
    std::memcpy(to + count - 8, &tail, 8);
  } else if (count >= 4) {
    uint32_t head, tail;
    std::memcpy(&head, from, 4);
    std::memcpy(&tail, from + count - 4, 4);
    std::memcpy(to, &head, 4);
    std::memcpy(to + count - 4, &tail, 4);
  } else if (count >= 2) {
    uint16_t head, tail;
    std::memcpy(&head, from, 2);
    std::memcpy(&tail, from + count - 2, 2);
    std::memcpy(to, &head, 2);
    std::memcpy(to + count - 2, &tail, 2);
  } else if (count == 1) {
    *to = *from;
  }
}

}  // namespace uncool::platform
