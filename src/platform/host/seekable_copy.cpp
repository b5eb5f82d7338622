#include "platform/host/seekable_copy.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "platform/host/fd_transfer.h"

namespace uncool::host {

namespace {

// An unnamed file in the temporary directory; where the file system cannot make one, a named
// temporary file that is unlinked at once.
UniqueFd open_unnamed_file(int& error_number) {
  const char* directory = std::getenv("TMPDIR");
  if (directory == nullptr || *directory == '\0') directory = "/tmp";
  int fd;
  do {
    fd = ::open(directory, O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  } while (fd < 0 && errno == EINTR);
  if (fd >= 0) return UniqueFd(fd);

  std::FILE* file = std::tmpfile();
  if (file == nullptr) {
    error_number = errno;
    return UniqueFd();
  }
  fd = ::fcntl(::fileno(file), F_DUPFD_CLOEXEC, 0);
  error_number = errno;
  std::fclose(file);
  return UniqueFd(fd);
}

}  // namespace

SeekableCopy copy_into_unnamed_file(int stream_fd) {
  SeekableCopy copy;
  int error_number = 0;
  UniqueFd target = open_unnamed_file(error_number);
  if (!target.valid()) {
    copy.error_number = error_number;
    copy.failed_side = Transfer::kWriting;
    return copy;
  }
  std::array<uint8_t, 65536> chunk;
  for (;;) {
    const TransferOutcome got = read_fully(stream_fd, chunk);
    if (got.error_number != 0) {
      copy.error_number = got.error_number;
      copy.failed_side = Transfer::kReading;
      return copy;
    }
    if (got.bytes == 0) break;
    const TransferOutcome put = write_fully(target.get(), std::span(chunk.data(), got.bytes));
    if (put.bytes < got.bytes) {
      copy.error_number = put.error_number != 0 ? put.error_number : ENOSPC;
      copy.failed_side = Transfer::kWriting;
      return copy;
    }
    if (got.bytes < chunk.size()) break;
  }
  if (::lseek(target.get(), 0, SEEK_SET) < 0) {
    copy.error_number = errno;
    copy.failed_side = Transfer::kWriting;
    return copy;
  }
  copy.fd = std::move(target);
  return copy;
}

}  // namespace uncool::host
