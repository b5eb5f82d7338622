#pragma once

#include <cstdint>

#include "platform/host/descriptors/unique_fd.h"
#include "platform/host/files/error_mapping.h"
#include "platform/host/process/waits.h"

namespace uncool::host {

// The outcome of copying a stream: the copy, or the errno that stopped it and on which side.
struct SeekableCopy {
  UniqueFd fd;
  int error_number = 0;
  Transfer failed_side = Transfer::kReading;  // kReading: the stream; kWriting: the copy
};

// Reads the stream to its end into a temporary file in the temporary directory and gives that
// file positioned at its start, so a pipe, a FIFO or a terminal can be measured and read like a
// disk file. A stream longer than `largest_bytes` fails on the reading side with EFBIG as soon as
// it passes them; whatever fails, nothing of the copy is left behind. The stream is waited for
// through `waits` (HostWaits), when given; a wait given up fails on the reading side with EINTR.
SeekableCopy copy_into_unnamed_file(int stream_fd, uint64_t largest_bytes,
                                    HostWaits* waits = nullptr);

}  // namespace uncool::host
