/*
 * Turns the errno of a failed host call into a HostFailure: a DOS error code, a hardware error
 * code, a shortened write or a retry. map_host_error tests the two errno groups shared through the
 * header first, then picks by single errno. map_host_error_at_closing answers lack of room itself
 * and hands everything else to map_host_error.
 */
#include "platform/host/files/error_mapping.h"

#include <cerrno>

#include "platform/dos_result.h"

namespace uncool::host {

namespace {

HostFailure dos_error(uint16_t code) {
  return {HostFailure::Kind::kDosError, static_cast<uint8_t>(code)};
}

HostFailure hardware_error(uint8_t code) { return {HostFailure::Kind::kHardwareError, code}; }

}  // namespace

HostFailure map_host_error(int error_number, Transfer transfer, ParentDirectory parent) {
  // Must come before the switch, which has no case for these: ENOSPC would otherwise end in the
  // default as code 31.
  if (is_short_of_room(error_number)) return {HostFailure::Kind::kFewerBytesAccepted, 0};
  if (is_out_of_descriptors(error_number)) return dos_error(platform::dos_error::kNoHandleLeft);
  switch (error_number) {
    case EINTR:
      return {HostFailure::Kind::kRetry, 0};
    case ENOENT:
      return dos_error(parent == ParentDirectory::kExists ? platform::dos_error::kFileNotFound
                                                          : platform::dos_error::kPathNotFound);
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return dos_error(platform::dos_error::kPathNotFound);
    case EACCES:
    case EPERM:
    case ETXTBSY:
    case EISDIR:  // a directory named as a file
      return dos_error(platform::dos_error::kAccessDenied);
    case ENOMEM:
      return dos_error(platform::dos_error::kNotEnoughMemory);
    case EROFS:
      return hardware_error(hardware_code::kWriteProtected);
    case EIO:
      // The same errno gives 10 while writing and 11 while reading.
      return hardware_error(transfer == Transfer::kWriting ? hardware_code::kWriteFault
                                                           : hardware_code::kReadFault);
    case ENXIO:
    case ENODEV:
      return hardware_error(hardware_code::kDriveNotReady);
    case EPIPE:
      // The reader of a pipe or FIFO has gone (SIGPIPE is ignored): a device that takes no more,
      // as DOS tells of a device that fails.
      return hardware_error(hardware_code::kGeneralFailure);
    default:
      return dos_error(kDosGeneralFailure);
  }
}

HostFailure map_host_error_at_closing(int error_number, Transfer transfer) {
  // ENOSPC gives {kDosError, 39} here, where map_host_error would give {kFewerBytesAccepted, 0}.
  if (is_short_of_room(error_number)) return dos_error(kDosDiskFull);
  // The file was already open, so its directory counts as existing.
  return map_host_error(error_number, transfer, ParentDirectory::kExists);
}

}  // namespace uncool::host
