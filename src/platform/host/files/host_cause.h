#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace uncool::host {

// What the host met where a file service failed, beside the DOS code it answered: the cause a
// DOS number covering several stands for, so that the Linux entry can name it.
enum class HostCause : uint8_t {
  kNone,
  kPermissionDenied,            // EACCES, EPERM
  kIsDirectory,                 // a directory named as a file (EISDIR, or found so by its status)
  kTableAsOutput,               // the output is the table, still open for reading
  kDiskFull,                    // ENOSPC
  kQuotaReached,                // EDQUOT
  kFileSizeLimit,               // EFBIG: the process's file size limit (SIGXFSZ is ignored)
  kTableTooLarge,               // the program's own limit: a table of 4 GiB or more
  kTemporaryDirectoryUnusable,  // the copy of a stream finds no temporary file to write
  kTemporaryDirectoryFull,      // the copy of a stream runs out of room
  kFileSizeLimitInCopy,         // the copy of a stream meets the file size limit
  kNoDescriptorLeft,            // EMFILE: the process's limit (ulimit -n)
  kSystemOutOfFiles,            // ENFILE: the system's table of open files is full
  kReadOnlyFileSystem,          // EROFS
  kSymbolicLinkLoop,            // ELOOP
  kNameTooLong,                 // ENAMETOOLONG
  kNotADirectory,               // ENOTDIR: a part of the path is a file
  kOtherDrive,                  // a drive other than C:, which the host does not have
};

// The cause an errno stands for, kNone for one no DOS number hides.
HostCause cause_of_errno(int error_number);

// The distinct causes met during a run, in the order met; a few are enough, as a run ends at its
// first failure and the end's closing can add only another.
class CausesMet {
 public:
  void note(HostCause cause) {
    if (cause == HostCause::kNone || count_ == causes_.size()) return;
    for (size_t i = 0; i < count_; ++i) {
      if (causes_[i] == cause) return;
    }
    causes_[count_++] = cause;
  }
  std::span<const HostCause> all() const { return {causes_.data(), count_}; }

 private:
  std::array<HostCause, 4> causes_{};
  size_t count_ = 0;
};

}  // namespace uncool::host
