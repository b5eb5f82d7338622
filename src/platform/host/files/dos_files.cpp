#include "platform/host/files/dos_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <string>
#include <utility>

#include "platform/host/descriptors/fd_transfer.h"
#include "platform/host/files/path_resolver.h"
#include "platform/host/files/seekable_copy.h"
#include "platform/host/process/interrupt_retrying.h"

namespace uncool::host {

namespace {

using platform::DosHandle;
using platform::DosResult;
using platform::Nothing;

// The drive the critical-error interrupt is told about (AL): C, the only host drive.
constexpr uint16_t kDriveC = 2;
// AH bit 0: the failed operation was a write.
constexpr uint16_t kWriteOperation = 0x0100;
// One call moves at most what a 16-bit count can say.
constexpr size_t kLargestTransfer = std::numeric_limits<uint16_t>::max();
constexpr off_t kLargestPosition = std::numeric_limits<uint32_t>::max();

ParentDirectory parent_directory_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  const std::string parent =
      slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  struct stat info;
  return ::stat(parent.c_str(), &info) == 0 && S_ISDIR(info.st_mode) ? ParentDirectory::kExists
                                                                     : ParentDirectory::kMissing;
}

// A pipe cannot be positioned at all; a file under /proc reads but cannot be positioned at its
// end. Either way its length is only known once it has been read.
bool can_tell_its_size(int fd) {
  return ::lseek(fd, 0, SEEK_END) >= 0 && ::lseek(fd, 0, SEEK_SET) == 0;
}

bool is_fifo(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
}

}  // namespace

HostDosFiles::HostDosFiles(platform::InterruptVectors& vectors, HostWaits* waits,
                           std::string opened_name_spelling)
    : vectors_(vectors),
      opened_name_spelling_(std::move(opened_name_spelling)),
      waits_(waits != nullptr ? *waits : plain_waits_) {}

// open(2) that never waits for a peer. A FIFO refuses to open for writing while it has no reader
// (ENXIO) and has no way to be waited for: it is tried again each tick until it has one, unless
// the waits give up (EINTR).
int HostDosFiles::open_without_blocking(const std::string& path, int flags, mode_t mode) {
  for (;;) {
    const int fd = open_retrying(path.c_str(), flags | O_NONBLOCK, mode);
    if (fd >= 0 || errno != ENXIO || (flags & O_ACCMODE) == O_RDONLY || !is_fifo(path)) return fd;
    if (!waits_.wait_a_tick()) {
      errno = EINTR;
      return -1;
    }
  }
}

DosResult<DosHandle> HostDosFiles::open_file(std::string_view name, platform::DosAccess access) {
  if (access == platform::DosAccess::kRead && !standard_input_name_.empty() &&
      name == standard_input_name_) {
    return open_standard_input();
  }
  const ResolvedName resolved = resolve_dos_name(name, NameUse::kOpen, opened_name_spelling_);
  // A name fails to resolve only for its drive.
  if (resolved.failed()) return refuse<DosHandle>(resolved.error_code, HostCause::kOtherDrive);
  const std::string& path = resolved.host_path;

  const Transfer transfer =
      access == platform::DosAccess::kRead ? Transfer::kReading : Transfer::kWriting;
  const int flags = access == platform::DosAccess::kRead    ? O_RDONLY
                    : access == platform::DosAccess::kWrite ? O_WRONLY
                                                            : O_RDWR;
  UniqueFd fd(open_without_blocking(path, flags | O_CLOEXEC | O_NOCTTY));
  if (!fd.valid()) {
    const int error = errno;
    return fail_with_errno<DosHandle>(
        error, transfer, error == ENOENT ? parent_directory_of(path) : ParentDirectory::kExists);
  }
  return add_opened(std::move(fd), access, Position::kFromTheStart);
}

// Standard input as the caller handed it: a duplicate of descriptor 0, so that its open file's
// flags stay as they are (it is not made non-blocking: every read waits for it first), read
// from where its offset stands.
DosResult<DosHandle> HostDosFiles::open_standard_input() {
  UniqueFd fd(::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0));
  if (!fd.valid()) {
    // With a descriptor limit of 0 not even descriptor 0 may be asked for (EINVAL): no
    // descriptor is left, as under any other limit.
    return fail_with_errno<DosHandle>(errno == EINVAL ? EMFILE : errno, Transfer::kReading);
  }
  return add_opened(std::move(fd), platform::DosAccess::kRead, Position::kWhereItStands);
}

DosResult<DosHandle> HostDosFiles::add_opened(UniqueFd fd, platform::DosAccess access,
                                              Position position) {
  const Transfer transfer =
      access == platform::DosAccess::kRead ? Transfer::kReading : Transfer::kWriting;
  struct stat info;
  if (::fstat(fd.get(), &info) != 0) return fail_with_errno<DosHandle>(errno, transfer);
  // A directory opens for reading on the host but is no file to DOS.
  if (S_ISDIR(info.st_mode)) {
    return refuse<DosHandle>(platform::dos_error::kAccessDenied, HostCause::kIsDirectory);
  }

  bool regular = S_ISREG(info.st_mode);
  const bool watches_line_ends = access == platform::DosAccess::kRead && !::isatty(fd.get());
  // A file read from an offset other than its start is copied from there, as a stream is: to
  // the program it starts where the offset stood.
  const bool from_its_start =
      position == Position::kFromTheStart || ::lseek(fd.get(), 0, SEEK_CUR) == 0;
  if (access == platform::DosAccess::kRead && (!from_its_start || !can_tell_its_size(fd.get()))) {
    SeekableCopy copy = copy_into_unnamed_file(fd.get(), kLargestPosition, &waits_);
    if (!copy.fd.valid()) {
      // A stream longer than a position can say ends as a file of that length does.
      if (copy.failed_side == Transfer::kReading && copy.error_number == EFBIG) {
        return refuse<DosHandle>(kDosGeneralFailure, HostCause::kTableTooLarge);
      }
      if (copy.failed_side == Transfer::kWriting) {
        // No room to hold the stream is a shortage of memory to the program, not a full disk;
        // the file size limit meets the copy as a full temporary directory does.
        if (is_short_of_room(copy.error_number)) {
          return refuse<DosHandle>(platform::dos_error::kNotEnoughMemory,
                                   copy.error_number == EFBIG
                                       ? HostCause::kFileSizeLimitInCopy
                                       : HostCause::kTemporaryDirectoryFull);
        }
        // No descriptor left for the copy is no handle left, as for any open.
        if (is_out_of_descriptors(copy.error_number)) {
          return refuse<DosHandle>(platform::dos_error::kNoHandleLeft,
                                   cause_of_errno(copy.error_number));
        }
        // Any other failure of the copy is the host's own (a temporary directory that is
        // missing or closed to the program), which no table error would describe.
        return refuse<DosHandle>(kDosGeneralFailure, HostCause::kTemporaryDirectoryUnusable);
      }
      return fail_with_errno<DosHandle>(copy.error_number, copy.failed_side);
    }
    fd = std::move(copy.fd);
    regular = true;
  }
  return add(OpenFile{BufferedHostFile(std::move(fd), regular, &waits_), info.st_dev, info.st_ino,
                      transfer, access, watches_line_ends});
}

DosResult<DosHandle> HostDosFiles::create_file(std::string_view name) {
  const ResolvedName resolved = resolve_dos_name(name, NameUse::kCreate);
  if (resolved.failed()) return refuse<DosHandle>(resolved.error_code, HostCause::kOtherDrive);
  const std::string& path = resolved.host_path;

  struct stat existing;
  const bool exists = ::stat(path.c_str(), &existing) == 0;
  if (exists && S_ISDIR(existing.st_mode)) {
    return refuse<DosHandle>(platform::dos_error::kAccessDenied, HostCause::kIsDirectory);
  }
  if (exists && is_open(existing.st_dev, existing.st_ino)) {
    return refuse<DosHandle>(platform::dos_error::kAccessDenied, HostCause::kTableAsOutput);
  }
  // A FIFO or a device is only written: opened for reading too, a FIFO would have the program
  // as a reader of its own and never tell that its reader has gone.
  const int access = exists && !S_ISREG(existing.st_mode) ? O_WRONLY : O_RDWR;
  UniqueFd fd(open_without_blocking(path, access | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666));
  if (!fd.valid()) {
    const int error = errno;
    return fail_with_errno<DosHandle>(
        error, Transfer::kWriting,
        error == ENOENT ? parent_directory_of(path) : ParentDirectory::kExists);
  }
  struct stat info;
  if (::fstat(fd.get(), &info) != 0) return fail_with_errno<DosHandle>(errno, Transfer::kWriting);
  BufferedHostFile file(std::move(fd), S_ISREG(info.st_mode), &waits_);
  // What the program creates is its output: its pairs are watched as they go to the host.
  file.watch_sent(&pairs_);
  return add(OpenFile{std::move(file), info.st_dev, info.st_ino, Transfer::kWriting});
}

DosResult<uint32_t> HostDosFiles::move_file_pointer(DosHandle handle, int32_t offset,
                                                    platform::SeekMethod method) {
  OpenFile* file = find(handle, last_read_);
  if (file == nullptr) return DosResult<uint32_t>::failure(platform::dos_error::kInvalidHandle);
  // From the start the offset is an unsigned 32-bit position. Otherwise it is signed and added
  // to the position or the end in 32 bits, as DOS adds it.
  off_t position = 0;
  if (method == platform::SeekMethod::kFromStart) {
    position = file->file.seek(static_cast<off_t>(static_cast<uint32_t>(offset)), SEEK_SET);
  } else {
    const int whence = method == platform::SeekMethod::kFromCurrent ? SEEK_CUR : SEEK_END;
    position = file->file.seek(0, whence);
    if (position >= 0 && position <= kLargestPosition) {
      position =
          file->file.seek(static_cast<off_t>(static_cast<uint32_t>(position + offset)), SEEK_SET);
    }
  }
  // A pipe, FIFO or terminal has no position: DOS answers 0 for its character devices.
  if (position < 0 && errno == ESPIPE) return DosResult<uint32_t>::success(0);
  if (position < 0) return fail_with_errno<uint32_t>(errno, Transfer::kReading);
  if (position > kLargestPosition) {
    return refuse<uint32_t>(kDosGeneralFailure, HostCause::kTableTooLarge);
  }
  return DosResult<uint32_t>::success(static_cast<uint32_t>(position));
}

DosResult<uint16_t> HostDosFiles::read_file(DosHandle handle, std::span<uint8_t> buffer) {
  // The common case apart, as for writing: a block of the file of the last call, read ahead.
  OpenFile* const recent = last_read_.file;
  if (recent != nullptr && handle == last_read_.handle && buffer.size() <= kLargestTransfer &&
      recent->file.can_deliver(buffer.size())) {
    recent->file.deliver(buffer);
    if (recent->watches_line_ends) note_line_ends(*recent, buffer);
    return DosResult<uint16_t>::success(static_cast<uint16_t>(buffer.size()));
  }
  return read_file_otherwise(handle, buffer);
}

DosResult<uint16_t> HostDosFiles::read_file_otherwise(DosHandle handle, std::span<uint8_t> buffer) {
  OpenFile* file = find(handle, last_read_);
  if (file == nullptr) return DosResult<uint16_t>::failure(platform::dos_error::kInvalidHandle);
  if (file->access == platform::DosAccess::kWrite) {
    last_read_ = {};
    return DosResult<uint16_t>::failure(platform::dos_error::kAccessDenied);
  }
  const TransferOutcome got =
      file->file.read(buffer.first(std::min(buffer.size(), kLargestTransfer)));
  if (got.error_number != 0) return fail_with_errno<uint16_t>(got.error_number, Transfer::kReading);
  if (file->watches_line_ends) note_line_ends(*file, buffer.first(got.bytes));
  return DosResult<uint16_t>::success(static_cast<uint16_t>(got.bytes));
}

DosResult<uint16_t> HostDosFiles::write_file(DosHandle handle, std::span<const uint8_t> bytes) {
  // The common case apart, so that it costs a few instructions: more bytes for the file of the
  // last call, gathered in its buffer.
  OpenFile* const recent = last_written_.file;
  if (recent != nullptr && handle == last_written_.handle && !bytes.empty() &&
      bytes.size() <= kLargestTransfer && recent->file.can_gather(bytes.size())) {
    recent->file.gather(bytes);
    return DosResult<uint16_t>::success(static_cast<uint16_t>(bytes.size()));
  }
  return write_file_otherwise(handle, bytes);
}

DosResult<uint16_t> HostDosFiles::write_file_otherwise(DosHandle handle,
                                                       std::span<const uint8_t> bytes) {
  OpenFile* file = find(handle, last_written_);
  if (file == nullptr) return DosResult<uint16_t>::failure(platform::dos_error::kInvalidHandle);
  if (file->access == platform::DosAccess::kRead) {
    last_written_ = {};
    return DosResult<uint16_t>::failure(platform::dos_error::kAccessDenied);
  }
  if (!bytes.empty()) wrote_ = true;
  if (bytes.empty()) {
    // Cuts the file at the current position; a device has nothing to cut.
    // Gathered bytes go out first, so a full disk met here is one at closing.
    if (const int error = file->file.cut_at_position()) {
      causes_.note(cause_of_errno(error));
      return fail<uint16_t>(map_host_error_at_closing(error, Transfer::kWriting),
                            Transfer::kWriting);
    }
    return DosResult<uint16_t>::success(0);
  }

  const TransferOutcome put =
      file->file.write(bytes.first(std::min(bytes.size(), kLargestTransfer)));
  if (put.error_number != 0) {
    const HostFailure failure =
        map_host_error(put.error_number, Transfer::kWriting, ParentDirectory::kExists);
    if (failure.kind != HostFailure::Kind::kFewerBytesAccepted) {
      return fail<uint16_t>(failure, Transfer::kWriting);
    }
    // The short count is met as a full disk; what filled is kept.
    causes_.note(cause_of_errno(put.error_number));
  }
  return DosResult<uint16_t>::success(static_cast<uint16_t>(put.bytes));
}

DosResult<Nothing> HostDosFiles::close_file(DosHandle handle) {
  auto node = files_.find(handle);
  if (node == files_.end()) return DosResult<Nothing>::failure(platform::dos_error::kInvalidHandle);
  const Transfer transfer = node->second.close_transfer;
  // The table's bytes are read again after the run for the lines of pairs that collide, which
  // may show only once the output's last bytes have gone, after the table's close.
  if (node->second.access == platform::DosAccess::kRead && !table_kept_.valid()) {
    table_kept_ = UniqueFd(::fcntl(node->second.file.fd(), F_DUPFD_CLOEXEC, 0));
  }
  // What is still gathered goes out first; the handle is gone whatever fails.
  const int unsent = node->second.file.flush();
  const int unclosed = node->second.file.close();
  files_.erase(node);
  last_read_ = {};
  last_written_ = {};
  causes_.note(cause_of_errno(unsent != 0 ? unsent : unclosed));
  if (unsent != 0) {
    return fail<Nothing>(map_host_error_at_closing(unsent, Transfer::kWriting), Transfer::kWriting);
  }
  if (unclosed != 0) return fail<Nothing>(map_host_error_at_closing(unclosed, transfer), transfer);
  return DosResult<Nothing>::success(Nothing{});
}

const PairWatch& HostDosFiles::pair_watch() {
  if (pairs_.wants_lines() && table_kept_.valid()) {
    const int fd = table_kept_.get();
    pairs_.find_lines([fd](uint64_t offset, std::span<uint8_t> into) -> size_t {
      for (;;) {
        const ssize_t got = ::pread(fd, into.data(), into.size(), static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) continue;
        return got > 0 ? static_cast<size_t>(got) : 0;
      }
    });
    table_kept_.reset();
  }
  return pairs_;
}

HostDosFiles::OpenFile* HostDosFiles::find(DosHandle handle, RecentFile& recent) {
  if (recent.file != nullptr && handle == recent.handle) return recent.file;
  auto node = files_.find(handle);
  if (node != files_.end()) recent = {handle, &node->second};
  return node == files_.end() ? nullptr : &node->second;
}

bool HostDosFiles::is_open(dev_t device, ino_t inode) const {
  return std::any_of(files_.begin(), files_.end(), [&](const auto& entry) {
    return entry.second.device == device && entry.second.inode == inode;
  });
}

void HostDosFiles::note_line_ends(OpenFile& file, std::span<const uint8_t> bytes) {
  if (bytes.empty()) return;
  const uint8_t* const begin = bytes.data();
  const uint8_t* const end = begin + bytes.size();
  if (!read_carriage_return_) read_carriage_return_ = std::memchr(begin, '\r', bytes.size());
  // A line feed right after a CR, or after such a line feed, is skipped as part of a line end;
  // any other is in a line. One line feed at a time, as a table has about one a line.
  bool after_line_end = after_line_end_;
  const uint8_t* previous_line_feed = nullptr;
  const auto next_line_feed = [end](const uint8_t* from) {
    return static_cast<const uint8_t*>(std::memchr(from, '\n', static_cast<size_t>(end - from)));
  };
  for (const uint8_t* at = next_line_feed(begin); at != nullptr; at = next_line_feed(at + 1)) {
    if (at != begin) {
      const uint8_t before = at[-1];
      after_line_end = before == '\r' || (before == '\n' && at - 1 == previous_line_feed &&
                                           after_line_end);
    }
    if (!after_line_end) {
      read_line_feed_in_a_line_ = true;
      file.watches_line_ends = false;
      return;
    }
    previous_line_feed = at;
  }
  const uint8_t last = end[-1];
  after_line_end_ = last == '\r' || (last == '\n' && after_line_end);
  // A CR has come and a pair has gone: what more line feeds do is no longer told.
  if (read_carriage_return_ && wrote_) file.watches_line_ends = false;
}

DosResult<DosHandle> HostDosFiles::add(OpenFile file) {
  uint32_t handle = kFirstHandle;
  while (handle <= std::numeric_limits<DosHandle>::max() &&
         files_.count(static_cast<DosHandle>(handle)) != 0) {
    ++handle;
  }
  if (handle > std::numeric_limits<DosHandle>::max()) {
    return DosResult<DosHandle>::failure(platform::dos_error::kNoHandleLeft);
  }
  files_.emplace(static_cast<DosHandle>(handle), std::move(file));
  return DosResult<DosHandle>::success(static_cast<DosHandle>(handle));
}

template <class T>
DosResult<T> HostDosFiles::fail(const HostFailure& failure, Transfer transfer) {
  switch (failure.kind) {
    case HostFailure::Kind::kDosError:
      return DosResult<T>::failure(failure.code);
    case HostFailure::Kind::kHardwareError: {
      platform::InterruptRegisters registers;
      registers.ax = static_cast<uint16_t>(
          (transfer == Transfer::kWriting ? kWriteOperation : uint16_t{0}) | kDriveC);
      registers.di = failure.code;
      vectors_.raise(platform::vector::kCriticalError, registers);
      return DosResult<T>::failure(platform::dos_error::kFailOnCriticalError);
    }
    case HostFailure::Kind::kFewerBytesAccepted:
      // Outside a write a full disk is no room for a new directory entry, which DOS refuses.
      return DosResult<T>::failure(platform::dos_error::kAccessDenied);
    case HostFailure::Kind::kRetry:
      break;
  }
  return DosResult<T>::failure(kDosGeneralFailure);
}

template <class T>
DosResult<T> HostDosFiles::refuse(uint16_t code, HostCause cause) {
  causes_.note(cause);
  return DosResult<T>::failure(code);
}

template <class T>
DosResult<T> HostDosFiles::fail_with_errno(int error_number, Transfer transfer,
                                           ParentDirectory parent) {
  causes_.note(cause_of_errno(error_number));
  return fail<T>(map_host_error(error_number, transfer, parent), transfer);
}

}  // namespace uncool::host
