#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/host/process/waits.h"

namespace uncool::host {

// How far a transfer got: the bytes moved, and the errno that stopped it early (0 for none).
struct TransferOutcome {
  size_t bytes = 0;
  int error_number = 0;
};

// Writes all the bytes, going on after short writes and interrupted calls. Stops at the first
// error, or when the descriptor takes no more bytes (a write that returns 0). With `waits` the
// descriptor may be one that does not block: while it takes nothing (EAGAIN), and after a signal
// interrupted the write, it is waited for; where the waits say to give up, the write stops with
// EINTR, every byte counted having gone.
TransferOutcome write_fully(int fd, std::span<const uint8_t> bytes, HostWaits* waits = nullptr);
TransferOutcome write_fully(int fd, std::string_view text);

// Reads until the buffer is full or the end of the data, going on after short reads and
// interrupted calls, the way a disk read delivers all it was asked for unless the file ends. With
// `waits`, as for writing: each read waits for the descriptor first, since a FIFO that has not yet
// had a writer reads as its end when it does not block; the waits are shown what each read brought, and may change it.
TransferOutcome read_fully(int fd, std::span<uint8_t> buffer, HostWaits* waits = nullptr);

}  // namespace uncool::host
