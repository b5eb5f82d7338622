#pragma once

#include <cstdint>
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

  std::span<uint8_t> bytes(StringValue value);
  std::span<const uint8_t> bytes(StringValue value) const;

  int32_t capacity() const { return capacity_; }
  // Bytes taken: bookkeeping, blocks in use and their overhead (released blocks not counted).
  int32_t bytes_in_use() const;
  // The released blocks' data sizes, in release order (for tests and diagnostics).
  std::vector<int32_t> released_block_sizes() const;

 private:
  // How blocks record their size and state is this class's own business; only the accounting
  // above is fixed.
  std::vector<uint8_t> arena_;
  int32_t capacity_;
};

}  // namespace uncool
