#pragma once

#include <cstdint>

namespace uncool {

// The run-time error numbers of the system.
namespace error {
inline constexpr int16_t kArgumentOutOfRange = 5;
inline constexpr int16_t kOverflow = 6;
inline constexpr int16_t kNotEnoughMemory = 7;
inline constexpr int16_t kDivisionByZero = 11;
inline constexpr int16_t kNoStringSpace = 14;
inline constexpr int16_t kStringTooLong = 15;
inline constexpr int16_t kDeviceTimeout = 24;
inline constexpr int16_t kPrinterOutOfPaper = 27;
inline constexpr int16_t kUnmappedFailure = 51;
inline constexpr int16_t kFileNotOpen = 52;
inline constexpr int16_t kFileNotFound = 53;
inline constexpr int16_t kModeNotAllowed = 54;
inline constexpr int16_t kFileAlreadyOpen = 55;
inline constexpr int16_t kDeviceError = 57;
inline constexpr int16_t kDiskFull = 61;
inline constexpr int16_t kEndOfData = 62;
inline constexpr int16_t kBadFileName = 64;
inline constexpr int16_t kNoHandleLeft = 67;
inline constexpr int16_t kPortNotPresent = 68;
inline constexpr int16_t kReceiveOverflow = 69;
inline constexpr int16_t kWriteProtected = 70;
inline constexpr int16_t kDriveNotReady = 71;
inline constexpr int16_t kDiskFailure = 72;
inline constexpr int16_t kNotSameDevice = 74;
inline constexpr int16_t kAccessDenied = 75;
inline constexpr int16_t kPathNotFound = 76;
}  // namespace error

// A raised run-time error on its way to the frame, which alone catches it, writes the report and
// ends the program. Nothing else catches it.
class RunTimeError {
 public:
  explicit RunTimeError(int16_t number) : number_(number) {}
  int16_t number() const { return number_; }

 private:
  int16_t number_;
};

// The one way to raise a run-time error. Never returns.
[[noreturn]] inline void raise_run_time_error(int16_t number) { throw RunTimeError(number); }

}  // namespace uncool
