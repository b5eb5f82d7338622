#include "platform/host/files/seekable_copy.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>

#include "platform/host/descriptors/fd_transfer.h"
#include "platform/host/files/temporary_file.h"

namespace uncool::host {

SeekableCopy copy_into_unnamed_file(int stream_fd, uint64_t largest_bytes, HostWaits* waits) {
  SeekableCopy copy;
  TemporaryFile temporary = open_temporary_file(temporary_directory());
  UniqueFd target = std::move(temporary.fd);
  if (!target.valid()) {
    copy.error_number = temporary.error_number;
    copy.failed_side = Transfer::kWriting;
    return copy;
  }
  std::array<uint8_t, 65536> chunk;
  uint64_t copied = 0;
  for (;;) {
    const TransferOutcome got = read_fully(stream_fd, chunk, waits);
    if (got.error_number != 0) {
      copy.error_number = got.error_number;
      copy.failed_side = Transfer::kReading;
      return copy;
    }
    if (got.bytes == 0) break;
    // An endless stream stops here, not when the temporary directory is full.
    copied += got.bytes;
    if (copied > largest_bytes) {
      copy.error_number = EFBIG;
      copy.failed_side = Transfer::kReading;
      return copy;
    }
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
