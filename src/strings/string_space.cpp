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

static_assert(sizeof(uint16_t) * 4 == StringSpace::kBlockOverhead,
              "a block header is the 8 bytes of bookkeeping of every block");

StringSpace::StringSpace(int32_t capacity_bytes)
    : arena_(static_cast<size_t>(capacity_bytes)), capacity_(capacity_bytes) {
  assert(capacity_bytes >= kBookkeepingBytes && capacity_bytes <= kMaxCapacity &&
         "string space capacity between the bookkeeping and 65,536 bytes");
}

StringSpace::BlockHeader StringSpace::header_at(int32_t header) const {
  assert(header >= kBookkeepingBytes && header + kBlockOverhead <= top_ &&
         "block header inside the used part of the space");
  BlockHeader value;
  std::memcpy(&value, arena_.data() + header, sizeof value);
  return value;
}

void StringSpace::store_header(int32_t header, const BlockHeader& value) {
  assert(header >= kBookkeepingBytes && header + kBlockOverhead <= capacity_ &&
         "block header inside the space");
  std::memcpy(arena_.data() + header, &value, sizeof value);
}

int32_t StringSpace::block_size(int32_t header) const {
  return header_at(header).size_and_state & ~kFreeBit;
}

bool StringSpace::is_free(int32_t header) const {
  return (header_at(header).size_and_state & kFreeBit) != 0;
}

void StringSpace::set_below(int32_t header, int32_t below) {
  BlockHeader value = header_at(header);
  value.below = to_u16(below);
  store_header(header, value);
}

void StringSpace::link_above(int32_t header, int32_t size) {
  const int32_t above = header + kBlockOverhead + size;
  if (above == top_) {
    highest_ = header;
  } else {
    set_below(above, header);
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
  for (int32_t header = first_released_; header != 0;
       header = header_at(header).next_released) {
    if (block_size(header) >= size) return take_released(header, size);
  }
  return place_on_top(size);
}

StringValue StringSpace::place_on_top(int16_t size) {
  if (size == 0) return {};
  if (capacity_ - top_ < size + kBlockOverhead) raise_run_time_error(error::kNoStringSpace);
  const int32_t header = top_;
  store_header(header, BlockHeader{to_u16(size), to_u16(highest_), 0, 0});
  highest_ = header;
  top_ = header + kBlockOverhead + size;
  return StringValue{to_u16(header + kBlockOverhead), size};
}

StringValue StringSpace::take_released(int32_t header, int16_t size) {
  BlockHeader free_block = header_at(header);
  const int32_t free_size = free_block.size_and_state & ~kFreeBit;
  const int32_t surplus = free_size - size;
  if (surplus < kMinimumSplitSurplus) {
    unlink_released(header);
    store_header(header, BlockHeader{to_u16(free_size), header_at(header).below, 0, 0});
    return StringValue{to_u16(header + kBlockOverhead), size};
  }
  // The new block is the upper end; the rest keeps its header and its place in the list.
  const int32_t rest_size = surplus - kBlockOverhead;
  free_block.size_and_state = static_cast<uint16_t>(to_u16(rest_size) | kFreeBit);
  store_header(header, free_block);
  const int32_t taken = header + kBlockOverhead + rest_size;
  store_header(taken, BlockHeader{to_u16(size), to_u16(header), 0, 0});
  link_above(taken, size);
  return StringValue{to_u16(taken + kBlockOverhead), size};
}

void StringSpace::release_block(StringValue block) {
  if (block.length == 0) return;
  const int32_t header = block.address - kBlockOverhead;
  assert(header >= permanent_top_ && "permanent values are never released");
  assert(!is_free(header) && "a block is released once");
  const BlockHeader released = header_at(header);
  const int32_t size = released.size_and_state;

  // The highest block goes back to the free room above, taking one free block below with it.
  if (header + kBlockOverhead + size == top_) {
    top_ = header;
    highest_ = released.below;
    if (highest_ != 0 && is_free(highest_)) {
      const int32_t below = highest_;
      unlink_released(below);
      highest_ = header_at(below).below;
      top_ = below;
    }
    return;
  }

  // A merged block keeps the released-list place of the neighbour it joined (the lower one when
  // it joins both); only a block that joins neither goes to the end.
  int32_t merged = header;
  int32_t merged_size = size;
  bool listed = false;
  const int32_t below = released.below;
  if (below != 0 && is_free(below) &&
      block_size(below) + kBlockOverhead + size < kMergeLimit) {
    merged = below;
    merged_size = block_size(below) + kBlockOverhead + size;
    listed = true;
  }
  const int32_t above = header + kBlockOverhead + size;
  if (is_free(above) && merged_size + kBlockOverhead + block_size(above) < kMergeLimit) {
    if (listed) {
      unlink_released(above);
    } else {
      store_header(merged, BlockHeader{kFreeBit, released.below, 0, 0});
      replace_released(above, merged);
      listed = true;
    }
    merged_size += kBlockOverhead + block_size(above);
  }
  if (!listed) {
    store_header(merged, BlockHeader{kFreeBit, released.below, 0, 0});
    append_released(merged);
  }
  BlockHeader value = header_at(merged);
  value.size_and_state = static_cast<uint16_t>(to_u16(merged_size) | kFreeBit);
  store_header(merged, value);
  link_above(merged, merged_size);
}

void StringSpace::append_released(int32_t header) {
  BlockHeader value = header_at(header);
  value.next_released = 0;
  value.previous_released = to_u16(last_released_);
  store_header(header, value);
  if (last_released_ == 0) {
    first_released_ = header;
  } else {
    BlockHeader last = header_at(last_released_);
    last.next_released = to_u16(header);
    store_header(last_released_, last);
  }
  last_released_ = header;
}

void StringSpace::unlink_released(int32_t header) {
  const BlockHeader value = header_at(header);
  if (value.previous_released == 0) {
    first_released_ = value.next_released;
  } else {
    BlockHeader previous = header_at(value.previous_released);
    previous.next_released = value.next_released;
    store_header(value.previous_released, previous);
  }
  if (value.next_released == 0) {
    last_released_ = value.previous_released;
  } else {
    BlockHeader next = header_at(value.next_released);
    next.previous_released = value.previous_released;
    store_header(value.next_released, next);
  }
}

void StringSpace::replace_released(int32_t header, int32_t replacement) {
  const BlockHeader old_value = header_at(header);
  BlockHeader value = header_at(replacement);
  value.next_released = old_value.next_released;
  value.previous_released = old_value.previous_released;
  store_header(replacement, value);
  if (old_value.previous_released == 0) {
    first_released_ = replacement;
  } else {
    BlockHeader previous = header_at(old_value.previous_released);
    previous.next_released = to_u16(replacement);
    store_header(old_value.previous_released, previous);
  }
  if (old_value.next_released == 0) {
    last_released_ = replacement;
  } else {
    BlockHeader next = header_at(old_value.next_released);
    next.previous_released = to_u16(replacement);
    store_header(old_value.next_released, next);
  }
}

std::span<uint8_t> StringSpace::bytes(StringValue value) {
  assert(value.address + value.length <= capacity_ && "value inside the space");
  return std::span<uint8_t>(arena_).subspan(value.address, static_cast<size_t>(value.length));
}

std::span<const uint8_t> StringSpace::bytes(StringValue value) const {
  assert(value.address + value.length <= capacity_ && "value inside the space");
  return std::span<const uint8_t>(arena_).subspan(value.address,
                                                  static_cast<size_t>(value.length));
}

int32_t StringSpace::bytes_in_use() const {
  int32_t in_use = top_;
  for (int32_t header = first_released_; header != 0;
       header = header_at(header).next_released) {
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
  for (int32_t header = first_released_; header != 0;
       header = header_at(header).next_released) {
    sizes.push_back(block_size(header));
  }
  return sizes;
}

}  // namespace uncool
