#pragma once

#include <cstdint>
#include <utility>

namespace uncool {

// A string value as it lies in the string space: the address of its first byte and its length,
// 0 to 32,767. The empty string has length 0 and takes no room.
struct StringValue {
  uint16_t address = 0;
  int16_t length = 0;

  bool operator==(const StringValue&) const = default;
};

inline constexpr int16_t kMaxStringLength = 32767;

// A string variable: owns the room of its value until `assign_string` replaces it. Starts empty.
class StringVariable {
 public:
  StringValue value() const { return value_; }
  // Puts a new value in place and gives back the old one; only `assign_string` calls it.
  StringValue exchange(StringValue value) { return std::exchange(value_, value); }

 private:
  StringValue value_;
};

// A constant text placed before the pass begins; never changes and is never released.
class StringConstant {
 public:
  constexpr StringConstant() = default;
  constexpr explicit StringConstant(StringValue value) : value_(value) {}
  StringValue value() const { return value_; }

 private:
  StringValue value_;
};

// The result of an operation, with exactly one owner. It is consumed by exactly one later step:
// an operation that takes it as an operand, `assign_string`, `open_file` or `write_line`.
class Temporary {
 public:
  Temporary() = default;
  explicit Temporary(StringValue value) : value_(value) {}
  Temporary(Temporary&& other) noexcept : value_(std::exchange(other.value_, {})) {}
  Temporary& operator=(Temporary&& other) noexcept {
    value_ = std::exchange(other.value_, {});
    return *this;
  }
  Temporary(const Temporary&) = delete;
  Temporary& operator=(const Temporary&) = delete;

  StringValue value() const { return value_; }
  // Hands the room over; the temporary is empty afterwards.
  StringValue take() { return std::exchange(value_, {}); }

 private:
  StringValue value_;
};

// An operand of a string operation: a variable or a constant, read where it lies, or a temporary,
// whose room the operation releases once it has made its result.
// Aligned to 8 so that it is made and passed in a register, not in memory byte by byte.
class alignas(8) StringOperand {
 public:
  StringOperand(const StringVariable& variable) : value_(variable.value()) {}           // NOLINT
  StringOperand(StringConstant constant) : value_(constant.value()) {}                  // NOLINT
  StringOperand(Temporary&& temporary) : value_(temporary.take()), temporary_(true) {}  // NOLINT

  StringValue value() const { return value_; }
  bool is_temporary() const { return temporary_; }

 private:
  StringValue value_;
  bool temporary_ = false;
};

}  // namespace uncool
