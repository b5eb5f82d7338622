#pragma once

#include <cerrno>
#include <cstdint>

namespace uncool::host {

// What the failed host call was doing: a read fault and a write fault are told apart, and the
// critical-error interrupt is told which of the two it was.
enum class Transfer : uint8_t { kReading, kWriting };

// Whether the directory that should hold a missing name exists: it decides between "file not
// found" and "path not found".
enum class ParentDirectory : uint8_t { kExists, kMissing };

// How a host errno reaches the system.
struct HostFailure {
  enum class Kind : uint8_t {
    kDosError,            // the call fails with `code` as its DOS error code
    kHardwareError,       // `code` goes to the critical-error interrupt, then the call fails
    kFewerBytesAccepted,  // the disk is full: a write reports the bytes it got rid of as success
    kRetry,               // interrupted: the call is made again
  };
  Kind kind = Kind::kDosError;
  uint8_t code = 0;

  friend bool operator==(const HostFailure&, const HostFailure&) = default;
};

// DOS codes the host gives that the shared list does not name.
inline constexpr uint8_t kDosGeneralFailure = 31;  // any errno without a meaning of its own
inline constexpr uint8_t kDosDiskFull = 39;        // no room left to keep what was written

// Hardware error codes, as the critical-error interrupt receives them in the low byte of DI.
namespace hardware_code {
inline constexpr uint8_t kWriteProtected = 0;
inline constexpr uint8_t kDriveNotReady = 2;
inline constexpr uint8_t kWriteFault = 10;
inline constexpr uint8_t kReadFault = 11;
inline constexpr uint8_t kGeneralFailure = 12;
}  // namespace hardware_code

// Whether the errno says there was no room for the bytes: a full disk, a quota, or the process's
// file size limit (SIGXFSZ is ignored), which the program meets as a full disk.
inline bool is_short_of_room(int error_number) {
  return error_number == ENOSPC || error_number == EDQUOT || error_number == EFBIG;
}

// Whether the errno says that the process (EMFILE) or the system (ENFILE) has no descriptor left,
// which the program meets as DOS's "no handle left".
inline bool is_out_of_descriptors(int error_number) {
  return error_number == EMFILE || error_number == ENFILE;
}

// Maps the errno of a failed host call to what the DOS file services report for it.
HostFailure map_host_error(int error_number, Transfer transfer, ParentDirectory parent);

// The same for the cut and the close at the end of a file. There no byte count can tell of a full
// disk or quota (as network file systems and quotas report them at closing), so they fail with
// the code of a full disk, which is no access denial.
HostFailure map_host_error_at_closing(int error_number, Transfer transfer);

}  // namespace uncool::host
