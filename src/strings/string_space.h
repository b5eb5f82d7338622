#pragma once

#include <cassert>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "strings/string_value.h"

namespace uncool {

// The one bounded store of every non-empty string value and every open file's entry.
//
// Room accounting: the first 16 bytes are bookkeeping; a block of n data bytes costs n + 8.
// `reserve_block` takes the first released block, in release order, that fits, cutting the new
// block from its upper end when 10 or more bytes would be left over, else from the free room
// above the highest block; it raises 14 when neither holds it. Blocks never move.
class StringSpace {
 public:
  static constexpr int32_t kMaxCapacity = 65536;
  static constexpr int32_t kBookkeepingBytes = 16;
  static constexpr int32_t kBlockOverhead = 8;
  // Bytes past the end of the space that may be read, never written: a reader that looks at
  // 32 bytes at once near the end of a buffer stays inside the allocation. Not part of the space
  // and never counted.
  static constexpr int32_t kReadableSlackBytes = 32;

  // capacity_bytes: at most 65,536, and at least the bookkeeping.
  explicit StringSpace(int32_t capacity_bytes = kMaxCapacity);

  // Places bytes that stay for the whole run (the constant texts) and makes them part of the
  // state that `reset` returns to.
  StringValue place_permanent(std::span<const uint8_t> bytes);
  // Back to the bookkeeping and the permanent values: everything above free, no released blocks.
  void reset();

  // A block of `size` data bytes (0 to 32,767); no room for size 0. Raises 14 when it cannot be
  // placed; nothing has changed then.
  StringValue reserve_block(int16_t size);
  // Gives a block back; the empty string releases nothing.
  void release_block(StringValue block);

  std::span<uint8_t> bytes(StringValue value) {
    assert(value.address + value.length <= capacity_ && "value inside the space");
    return {arena_.data() + value.address, static_cast<size_t>(value.length)};
  }
  std::span<const uint8_t> bytes(StringValue value) const {
    assert(value.address + value.length <= capacity_ && "value inside the space");
    return {arena_.data() + value.address, static_cast<size_t>(value.length)};
  }

  int32_t capacity() const { return capacity_; }
  // Bytes taken: bookkeeping, blocks in use and their overhead (released blocks not counted).
  int32_t bytes_in_use() const;
  // The room a value's block takes, its 8 bytes of bookkeeping and any surplus it was handed
  // with included; 0 for the empty string (for tests and diagnostics).
  int32_t room_of(StringValue value) const;
  // The released blocks' data sizes, in release order (for tests and diagnostics).
  std::vector<int32_t> released_block_sizes() const;

 private:
  // Every block is preceded, in the arena itself, by 8 bytes: four 16-bit fields that say how
  // big it is, whether it is free, where the block below it starts and, while it is free, its
  // neighbours in the released list. Positions are the offsets of these headers; 0 means none (no
  // block lies in the first 16 bytes). The fields are read and written one at a time.
  enum Field : int32_t {
    kSizeAndState = 0,     // data size; kFreeBit set while released
    kBelow = 2,            // header of the block directly below
    kNextReleased = 4,     // later in release order
    kPreviousReleased = 6  // earlier in release order
  };
  static constexpr uint16_t kFreeBit = 0x8000;

  // The fields are reached through the arena's base, which the caller takes once: taken afresh
  // at each access, it would be read again after every store into the arena.
  static uint16_t field(const uint8_t* base, int32_t header, Field which) {
    uint16_t value;
    std::memcpy(&value, base + header + which, sizeof value);
    return value;
  }
  static void set_field(uint8_t* base, int32_t header, Field which, int32_t value) {
    assert(value >= 0 && value <= 0xFFFF && "string space offsets fit 16 bits");
    const auto stored = static_cast<uint16_t>(value);
    std::memcpy(base + header + which, &stored, sizeof stored);
  }
  uint16_t field(int32_t header, Field which) const { return field(arena_.data(), header, which); }
  static int32_t block_size(const uint8_t* base, int32_t header) {
    return field(base, header, kSizeAndState) & ~kFreeBit;
  }
  static bool is_free(const uint8_t* base, int32_t header) {
    return (field(base, header, kSizeAndState) & kFreeBit) != 0;
  }
  int32_t block_size(int32_t header) const { return block_size(arena_.data(), header); }
  bool is_free(int32_t header) const { return is_free(arena_.data(), header); }
  // Tells the block that starts right after this one ends (or the highest-block mark, when this
  // one ends at the free room) who lies below it now.
  void link_above(uint8_t* base, int32_t header, int32_t size);

  StringValue place_on_top(int16_t size);
  StringValue take_released(uint8_t* base, int32_t header, int32_t free_size, int16_t size);
  void append_released(uint8_t* base, int32_t header);
  void unlink_released(uint8_t* base, int32_t header);
  // Puts `replacement` into the released list where `header` stood.
  void replace_released(uint8_t* base, int32_t header, int32_t replacement);

  std::vector<uint8_t> arena_;
  int32_t capacity_;
  int32_t top_ = kBookkeepingBytes;  // first byte of the free room above the highest block
  int32_t highest_ = 0;              // header of the highest block
  int32_t first_released_ = 0;
  int32_t last_released_ = 0;
  // What reset returns to: the state just after the last permanent value.
  int32_t permanent_top_ = kBookkeepingBytes;
  int32_t permanent_highest_ = 0;
};

}  // namespace uncool
