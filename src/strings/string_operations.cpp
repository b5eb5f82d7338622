#include "strings/string_operations.h"

#include <algorithm>
#include <cassert>

#include "errors/run_time_error.h"

namespace uncool {

namespace {

// A new block holding `length` bytes of `source` from `offset` on. The source keeps its room
// while the copy is made, so the two never overlap.
StringValue copy_part(StringSpace& space, StringValue source, int32_t offset, int16_t length) {
  const StringValue copy = space.reserve_block(length);
  if (length > 0) {
    std::ranges::copy(space.bytes(source).subspan(static_cast<size_t>(offset),
                                                  static_cast<size_t>(length)),
                      space.bytes(copy).begin());
  }
  return copy;
}

}  // namespace

Temporary left_part(StringSpace& space, StringOperand s, int16_t count) {
  if (count < 0) raise_run_time_error(error::kArgumentOutOfRange);
  const StringValue source = s.value();
  const StringValue result = copy_part(space, source, 0, std::min(count, source.length));
  release_operand(space, s);
  return Temporary(result);
}

Temporary middle_part(StringSpace& space, StringOperand s, int16_t start, int16_t count) {
  // The count is checked before the start: a call wrong in both raises for the count.
  if (count < 0) raise_run_time_error(error::kArgumentOutOfRange);
  if (start < 1) raise_run_time_error(error::kArgumentOutOfRange);
  const StringValue source = s.value();
  const int32_t rest = std::max(0, source.length - (start - 1));
  const auto length = static_cast<int16_t>(std::min<int32_t>(rest, count));
  const StringValue result = copy_part(space, source, start - 1, length);
  release_operand(space, s);
  return Temporary(result);
}

int16_t string_length(StringSpace& space, StringOperand s) {
  const int16_t length = s.value().length;
  release_operand(space, s);
  return length;
}

Temporary concatenate(StringSpace& space, StringOperand a, StringOperand b) {
  const StringValue left = a.value();
  const StringValue right = b.value();
  const int32_t length = left.length + right.length;
  if (length > kMaxStringLength) raise_run_time_error(error::kStringTooLong);
  // Both operands still hold their room here, so the result lies apart from both.
  const StringValue result = space.reserve_block(static_cast<int16_t>(length));
  const std::span<uint8_t> target = space.bytes(result);
  const auto after_left = std::ranges::copy(space.bytes(left), target.begin()).out;
  std::ranges::copy(space.bytes(right), after_left);
  release_operand(space, b);
  release_operand(space, a);
  return Temporary(result);
}

bool strings_equal(StringSpace& space, StringOperand a, StringOperand b) {
  const bool equal = std::ranges::equal(space.bytes(a.value()), space.bytes(b.value()));
  release_operand(space, b);
  release_operand(space, a);
  return equal;
}

void assign_string(StringSpace& space, StringVariable& v, StringOperand s) {
  // The copy is made while the old value still holds its room, so v = v keeps its bytes.
  const StringValue held = s.is_temporary()
                               ? s.value()
                               : copy_part(space, s.value(), 0, s.value().length);
  space.release_block(v.exchange(held));
}

Temporary make_string(StringSpace& space, std::span<const uint8_t> bytes) {
  assert(bytes.size() <= static_cast<size_t>(kMaxStringLength) && "a value holds 32,767 bytes");
  const StringValue result = space.reserve_block(static_cast<int16_t>(bytes.size()));
  std::ranges::copy(bytes, space.bytes(result).begin());
  return Temporary(result);
}

void release_operand(StringSpace& space, const StringOperand& s) {
  if (s.is_temporary()) space.release_block(s.value());
}

}  // namespace uncool
