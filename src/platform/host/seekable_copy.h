#pragma once

#include "platform/host/host_error_mapping.h"
#include "platform/host/unique_fd.h"

namespace uncool::host {

// The outcome of copying a stream: the copy, or the errno that stopped it and on which side.
struct SeekableCopy {
  UniqueFd fd;
  int error_number = 0;
  Transfer failed_side = Transfer::kReading;  // kReading: the stream; kWriting: the copy
};

// Reads the stream to its end into an unnamed temporary file and gives that file positioned at
// its start, so a pipe, a FIFO or a terminal can be measured and read like a disk file.
SeekableCopy copy_into_unnamed_file(int stream_fd);

}  // namespace uncool::host
