#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace uncool::host {

// How far a transfer got: the bytes moved, and the errno that stopped it early (0 for none).
struct TransferOutcome {
  size_t bytes = 0;
  int error_number = 0;
};

// Writes all the bytes, going on after short writes and interrupted calls. Stops at the first
// error, or when the descriptor takes no more bytes (a write that returns 0).
TransferOutcome write_fully(int fd, std::span<const uint8_t> bytes);
TransferOutcome write_fully(int fd, std::string_view text);

// Reads until the buffer is full or the end of the data, going on after short reads and
// interrupted calls, the way a disk read delivers all it was asked for unless the file ends.
TransferOutcome read_fully(int fd, std::span<uint8_t> buffer);

}  // namespace uncool::host
