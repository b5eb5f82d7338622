#pragma once

#include <cstdint>

namespace uncool::platform {

// Nothing to give back: the value of a service that only succeeds or fails.
struct Nothing {};

// The answer of a DOS service: carry clear with a value, or carry set with the DOS error code.
// Platform calls answer with this and never throw; the system turns a failure into its own error.
// Aligned to 8 so that the compiler builds the answer of a 16-bit service in a register, not in
// memory byte by byte (each of the two writes of a pair answers one).
template <class T>
struct alignas(8) DosResult {
  T value{};
  uint16_t error_code = 0;  // the DOS error code when failed; 0 is a code of its own
  bool failed = false;

  static DosResult success(T v) { return DosResult{v, 0, false}; }
  static DosResult failure(uint16_t code) { return DosResult{T{}, code, true}; }
};

// DOS error codes that the platform implementations give.
namespace dos_error {
inline constexpr uint16_t kFileNotFound = 2;
inline constexpr uint16_t kPathNotFound = 3;
inline constexpr uint16_t kNoHandleLeft = 4;
inline constexpr uint16_t kAccessDenied = 5;
inline constexpr uint16_t kInvalidHandle = 6;
inline constexpr uint16_t kNotEnoughMemory = 8;
inline constexpr uint16_t kInvalidDrive = 15;
inline constexpr uint16_t kFailOnCriticalError = 83;  // the hardware-error hook answered
}  // namespace dos_error

}  // namespace uncool::platform
