/*
 * Names the cause behind an errno, keeping apart what map_host_error folds together: ENOSPC,
 * EDQUOT and EFBIG each get their own cause.
 */
#include "platform/host/files/host_cause.h"

#include <cerrno>

namespace uncool::host {

HostCause cause_of_errno(int error_number) {
  switch (error_number) {
    case EACCES:
    case EPERM:
      return HostCause::kPermissionDenied;
    case EISDIR:
      return HostCause::kIsDirectory;
    case ENOSPC:
      return HostCause::kDiskFull;
    case EDQUOT:
      return HostCause::kQuotaReached;
    case EFBIG:
      return HostCause::kFileSizeLimit;
    case EMFILE:
      return HostCause::kNoDescriptorLeft;
    case ENFILE:
      return HostCause::kSystemOutOfFiles;
    case EROFS:
      return HostCause::kReadOnlyFileSystem;
    case ELOOP:
      return HostCause::kSymbolicLinkLoop;
    case ENAMETOOLONG:
      return HostCause::kNameTooLong;
    case ENOTDIR:
      return HostCause::kNotADirectory;
    // ENOENT and EIO, for example, end here, and CausesMet::note drops kNone, so they leave no
    // entry.
    default:
      return HostCause::kNone;
  }
}

}  // namespace uncool::host
