#include "strings/string_space.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "errors/run_time_error.h"

namespace uncool {

namespace {

// Merging stops short of this data size, so a free block can always be handed out whole.
constexpr int32_t kMergeLimit = 32768;
// A fitting released block is cut in two only when the rest can still hold a header and a little
// data; a smaller surplus stays inside the block taken.
constexpr int32_t kMinimumSplitSurplus = 10;

uint16_t to_u16(int32_t value) {
  assert(value >= 0 && value <= 0xFFFF && "string space offsets fit 16 bits");
  return static_cast<uint16_t>(value);
}

}  // namespace

static_assert(StringSpace::kBlockOverhead == 8, "a block header is four 16-bit fields");

StringSpace::StringSpace(int32_t capacity_bytes)
    : arena_(static_cast<size_t>(capacity_bytes + kReadableSlackBytes)), capacity_(capacity_bytes) {
  assert(capacity_bytes >= kBookkeepingBytes && capacity_bytes <= kMaxCapacity &&
         "string space capacity between the bookkeeping and 65,536 bytes");
}

void StringSpace::link_above(uint8_t* base, int32_t header, int32_t size) {
  const int32_t above = header + kBlockOverhead + size;
  if (above == top_) {
    highest_ = header;
  } else {
    set_field(base, above, kBelow, header);
  }
}

StringValue StringSpace::place_permanent(std::span<const uint8_t> bytes) {
  assert(bytes.size() <= static_cast<size_t>(kMaxStringLength) && "a value holds 32,767 bytes");
  assert(top_ == permanent_top_ && first_released_ == 0 &&
         "permanent values are placed before any other block");
  const StringValue value = place_on_top(static_cast<int16_t>(bytes.size()));
  std::copy(bytes.begin(), bytes.end(), this->bytes(value).begin());
  permanent_top_ = top_;
  permanent_highest_ = highest_;
  return value;
}

void StringSpace::reset() {
  top_ = permanent_top_;
  highest_ = permanent_highest_;
  first_released_ = 0;
  last_released_ = 0;
}

StringValue StringSpace::reserve_block(int16_t size) {
  assert(size >= 0 && "block sizes are 0 to 32,767");
  if (size == 0) return {};
  uint8_t* const base = arena_.data();
  for (int32_t header = first_released_; header != 0; header = field(base, header, kNextReleased)) {
    const int32_t free_size = block_size(base, header);
    if (free_size >= size) return take_released(base, header, free_size, size);
  }
  return place_on_top(size);
}

StringValue StringSpace::place_on_top(int16_t size) {
  if (size == 0) return {};
  if (capacity_ - top_ < size + kBlockOverhead) raise_run_time_error(error::kNoStringSpace);
  const int32_t header = top_;
  const int32_t below = highest_;
  top_ = header + kBlockOverhead + size;
  highest_ = header;
  uint8_t* const base = arena_.data();
  set_field(base, header, kSizeAndState, size);
  set_field(base, header, kBelow, below);
  return StringValue{to_u16(header + kBlockOverhead), size};
}

StringValue StringSpace::take_released(uint8_t* base, int32_t header, int32_t free_size,
                                       int16_t size) {
  const int32_t surplus = free_size - size;
  if (surplus < kMinimumSplitSurplus) {
    unlink_released(base, header);
    set_field(base, header, kSizeAndState, free_size);
    return StringValue{to_u16(header + kBlockOverhead), size};
  }
  // The new block is the upper end; the rest keeps its header and its place in the list.
  const int32_t rest_size = surplus - kBlockOverhead;
  set_field(base, header, kSizeAndState, rest_size | kFreeBit);
  const int32_t taken = header + kBlockOverhead + rest_size;
  set_field(base, taken, kSizeAndState, size);
  set_field(base, taken, kBelow, header);
  link_above(base, taken, size);
  return StringValue{to_u16(taken + kBlockOverhead), size};
}

void StringSpace::release_block(StringValue block) {
  if (block.length == 0) return;
  uint8_t* const base = arena_.data();
  const int32_t header = block.address - kBlockOverhead;
  assert(header >= permanent_top_ && "permanent values are never released");
  assert(!is_free(base, header) && "a block is released once");
  const int32_t size = field(base, header, kSizeAndState);
  const int32_t below = field(base, header, kBelow);
  const int32_t above = header + kBlockOverhead + size;

  // The highest block goes back to the free room above, taking one free block below with it.
  if (above == top_) {
    if (below != 0 && is_free(base, below)) {
      unlink_released(base, below);
      highest_ = field(base, below, kBelow);
      top_ = below;
    } else {
      highest_ = below;
      top_ = header;
    }
    return;
  }

  // A merged block keeps the released-list place of the neighbour it joined (the lower one when
  // it joins both); only a block that joins neither goes to the end.
  int32_t merged = header;
  int32_t merged_size = size;
  bool listed = false;
  if (below != 0) {
    const uint16_t below_state = field(base, below, kSizeAndState);
    const int32_t below_size = below_state & ~kFreeBit;
    if ((below_state & kFreeBit) != 0 && below_size + kBlockOverhead + size < kMergeLimit) {
      merged = below;
      merged_size = below_size + kBlockOverhead + size;
      listed = true;
    }
  }
  const uint16_t above_state = field(base, above, kSizeAndState);
  if ((above_state & kFreeBit) != 0) {
    const int32_t above_size = above_state & ~kFreeBit;
    if (merged_size + kBlockOverhead + above_size < kMergeLimit) {
      if (listed) {
        unlink_released(base, above);
      } else {
        replace_released(base, above, merged);
        listed = true;
      }
      merged_size += kBlockOverhead + above_size;
    }
  }
  if (!listed) append_released(base, merged);
  set_field(base, merged, kSizeAndState, merged_size | kFreeBit);
  link_above(base, merged, merged_size);
}

void StringSpace::append_released(uint8_t* base, int32_t header) {
  const int32_t last = last_released_;
  set_field(base, header, kNextReleased, 0);
  set_field(base, header, kPreviousReleased, last);
  if (last == 0) {
    first_released_ = header;
  } else {
    set_field(base, last, kNextReleased, header);
  }
  last_released_ = header;
}

void StringSpace::unlink_released(uint8_t* base, int32_t header) {
  const int32_t next = field(base, header, kNextReleased);
  const int32_t previous = field(base, header, kPreviousReleased);
  if (previous == 0) {
    first_released_ = next;
  } else {
    set_field(base, previous, kNextReleased, next);
  }
  if (next == 0) {
    last_released_ = previous;
  } else {
    set_field(base, next, kPreviousReleased, previous);
  }
}

void StringSpace::replace_released(uint8_t* base, int32_t header, int32_t replacement) {
  const int32_t next = field(base, header, kNextReleased);
  const int32_t previous = field(base, header, kPreviousReleased);
  set_field(base, replacement, kNextReleased, next);
  set_field(base, replacement, kPreviousReleased, previous);
  if (previous == 0) {
    first_released_ = replacement;
  } else {
    set_field(base, previous, kNextReleased, replacement);
  }
  if (next == 0) {
    last_released_ = replacement;
  } else {
    set_field(base, next, kPreviousReleased, replacement);
  }
}

int32_t StringSpace::bytes_in_use() const {
  int32_t in_use = top_;
  for (int32_t header = first_released_; header != 0; header = field(header, kNextReleased)) {
    in_use -= block_size(header) + kBlockOverhead;
  }
  return in_use;
}

int32_t StringSpace::room_of(StringValue value) const {
  if (value.length == 0) return 0;
  return block_size(value.address - kBlockOverhead) + kBlockOverhead;
}

std::vector<int32_t> StringSpace::released_block_sizes() const {
  std::vector<int32_t> sizes;
  for (int32_t header = first_released_; header != 0; header = field(header, kNextReleased)) {
    sizes.push_back(block_size(header));
  }
  return sizes;
}

}  // namespace uncool
