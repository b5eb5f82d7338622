#pragma once

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <span>

#include "bytes/copy_bytes.h"
#include "errors/run_time_error.h"
#include "strings/string_space.h"
#include "strings/string_value.h"

namespace uncool {

// The string operations. Each releases the operands that are temporaries once it has made its
// result; a failing operation raises its run-time error and has changed no variable.
//
// They are defined here, inline, because the pass makes about ten of them for every line:
// inlined, their values and operands stay in registers instead of going through memory at every
// call.

namespace string_detail {

// A new block holding `length` bytes of `source` from `offset` on. The source keeps its room
// while the copy is made, so the two never overlap.
inline StringValue copy_part(StringSpace& space, StringValue source, int32_t offset,
                             int16_t length) {
  const StringValue copy = space.reserve_block(length);
  platform::copy_bytes(space.bytes(copy).data(), space.bytes(source).data() + offset,
                       static_cast<uint16_t>(length));
  return copy;
}

}  // namespace string_detail

// Gives back an operand's room if it is a temporary: how the consumers of a temporary end it.
inline void release_operand(StringSpace& space, const StringOperand& s) {
  if (s.is_temporary()) space.release_block(s.value());
}

// The first min(count, length) bytes. 5 when count < 0; 14.
inline Temporary left_part(StringSpace& space, const StringOperand& s, int16_t count) {
  if (count < 0) raise_run_time_error(error::kArgumentOutOfRange);
  const StringValue source = s.value();
  const StringValue result =
      string_detail::copy_part(space, source, 0, std::min(count, source.length));
  release_operand(space, s);
  return Temporary(result);
}

// Up to count bytes from position start (1 = first byte). 5 when count < 0 or start < 1; 14.
inline Temporary middle_part(StringSpace& space, const StringOperand& s, int16_t start,
                             int16_t count) {
  // The count is checked before the start: a call wrong in both raises for the count.
  if (count < 0) raise_run_time_error(error::kArgumentOutOfRange);
  if (start < 1) raise_run_time_error(error::kArgumentOutOfRange);
  const StringValue source = s.value();
  const int32_t rest = std::max(0, source.length - (start - 1));
  const auto length = static_cast<int16_t>(std::min<int32_t>(rest, count));
  const StringValue result = string_detail::copy_part(space, source, start - 1, length);
  release_operand(space, s);
  return Temporary(result);
}

inline int16_t string_length(StringSpace& space, const StringOperand& s) {
  const int16_t length = s.value().length;
  release_operand(space, s);
  return length;
}

// The bytes of a followed by those of b. 15 when the lengths add up to more than 32,767; 14.
inline Temporary concatenate(StringSpace& space, const StringOperand& a, const StringOperand& b) {
  const StringValue left = a.value();
  const StringValue right = b.value();
  const int32_t length = left.length + right.length;
  if (length > kMaxStringLength) raise_run_time_error(error::kStringTooLong);
  // Both operands still hold their room here, so the result lies apart from both.
  const StringValue result = space.reserve_block(static_cast<int16_t>(length));
  uint8_t* const target = space.bytes(result).data();
  platform::copy_bytes(target, space.bytes(left).data(), static_cast<uint16_t>(left.length));
  platform::copy_bytes(target + left.length, space.bytes(right).data(),
                       static_cast<uint16_t>(right.length));
  release_operand(space, b);
  release_operand(space, a);
  return Temporary(result);
}

// Same length and same bytes.
inline bool strings_equal(StringSpace& space, const StringOperand& a, const StringOperand& b) {
  // Values of different lengths are never equal, so their bytes need not be compared.
  const StringValue left = a.value();
  const StringValue right = b.value();
  bool equal = left.length == right.length;
  if (equal) {
    const uint8_t* x = space.bytes(left).data();
    const uint8_t* y = space.bytes(right).data();
    for (int16_t i = 0; i < left.length && equal; ++i) equal = x[i] == y[i];
  }
  release_operand(space, b);
  release_operand(space, a);
  return equal;
}

// v holds s: a temporary's room is taken over, anything else copied (14) before the old value
// goes.
inline void assign_string(StringSpace& space, StringVariable& v, const StringOperand& s) {
  // The copy is made while the old value still holds its room, so v = v keeps its bytes.
  const StringValue held = s.is_temporary()
                               ? s.value()
                               : string_detail::copy_part(space, s.value(), 0, s.value().length);
  space.release_block(v.exchange(held));
}

// A temporary holding a copy of bytes held elsewhere (0 to 32,767 of them). 14.
inline Temporary make_string(StringSpace& space, std::span<const uint8_t> bytes) {
  assert(bytes.size() <= static_cast<size_t>(kMaxStringLength) && "a value holds 32,767 bytes");
  const StringValue result = space.reserve_block(static_cast<int16_t>(bytes.size()));
  platform::copy_bytes(space.bytes(result).data(), bytes.data(), bytes.size());
  return Temporary(result);
}

}  // namespace uncool
