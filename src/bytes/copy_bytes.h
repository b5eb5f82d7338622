#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace uncool::platform {

// Copies count bytes, sizeof(Word) <= count <= 2 * sizeof(Word), as two moves of a Word that
// overlap in the middle.
template <class Word>
inline void copy_head_and_tail(uint8_t* to, const uint8_t* from, size_t count) {
  Word head, tail;
  std::memcpy(&head, from, sizeof(Word));
  std::memcpy(&tail, from + count - sizeof(Word), sizeof(Word));
  std::memcpy(to, &head, sizeof(Word));
  std::memcpy(to + count - sizeof(Word), &tail, sizeof(Word));
}

struct Block16 {
  uint8_t bytes[16];
};
struct Block32 {
  uint8_t bytes[32];
};

// Copies count bytes between places that do not overlap. Most copies of the conversion are one,
// two or a few bytes long (a pair's characters, a line end, a short line): those are done with
// a pair of fixed-size moves, which cost less than a call of memcpy. Nearly all the rest are a
// block or a line (128 or 255 bytes): moves of 32 bytes and one overlapping last move, inline too.
[[gnu::always_inline]] inline void copy_bytes(uint8_t* to, const uint8_t* from, size_t count) {
  if (count >= 8) {
    if (count > 32) {
      size_t done = 0;
      for (; done + 32 < count; done += 32) {
        std::memcpy(to + done, from + done, sizeof(Block32));
      }
      std::memcpy(to + count - 32, from + count - 32, sizeof(Block32));
    } else if (count > 16) {
      copy_head_and_tail<Block16>(to, from, count);
    } else {
      copy_head_and_tail<uint64_t>(to, from, count);
    }
  } else if (count >= 4) {
    copy_head_and_tail<uint32_t>(to, from, count);
  } else if (count >= 2) {
    copy_head_and_tail<uint16_t>(to, from, count);
  } else if (count == 1) {
    *to = *from;
  }
}

}  // namespace uncool::platform
