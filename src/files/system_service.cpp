#include "files/system_service.h"

#include <array>

#include "errors/run_time_error.h"

namespace uncool {

int16_t system_error_number(uint16_t dos_code) {
  switch (dos_code) {
    case 2:   // file not found
    case 15:  // invalid drive
    case 18:  // no more files
      return error::kFileNotFound;
    case 3:
      return error::kPathNotFound;
    case 4:
      return error::kNoHandleLeft;
    case 5:   // access denied
    case 16:  // attempt to remove the current directory
      return error::kAccessDenied;
    case 8:
      return error::kNotEnoughMemory;
    case 17:
      return error::kNotSameDevice;
    default:
      return error::kUnmappedFailure;
  }
}

int16_t hardware_error_number(uint8_t hardware_code) {
  static constexpr std::array<int16_t, 16> kByCode = {
      error::kWriteProtected,     // 0 disk write-protected
      error::kDeviceError,        // 1 unit not recognised
      error::kDriveNotReady,      // 2 drive not ready
      error::kUnmappedFailure,    // 3 command not recognised
      error::kDiskFailure,        // 4 data error
      error::kUnmappedFailure,    // 5 bad request length
      error::kDiskFailure,        // 6 seek error
      error::kDiskFailure,        // 7 medium not recognised
      error::kDiskFailure,        // 8 sector not found
      error::kPrinterOutOfPaper,  // 9 printer out of paper
      error::kDiskFailure,        // 10 write fault
      error::kDiskFailure,        // 11 read fault
      error::kDeviceError,        // 12 general failure
      error::kUnmappedFailure,    // 13
      error::kUnmappedFailure,    // 14
      error::kUnmappedFailure,    // 15
  };
  return kByCode[hardware_code & 0x0F];
}

}  // namespace uncool
