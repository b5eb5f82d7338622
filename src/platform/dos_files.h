#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/dos_result.h"

namespace uncool::platform {

using DosHandle = uint16_t;

enum class DosAccess : uint8_t { kRead = 0, kWrite = 1, kReadWrite = 2 };

enum class SeekMethod : uint8_t { kFromStart = 0, kFromCurrent = 1, kFromEnd = 2 };

// The DOS file services by handle. Abstract so that the system runs on a simulated disk and on the
// host's file system alike. Names are DOS names: bytes, already upper-cased by the system, with
// drive and directories as DOS accepts them.
//
// A hardware failure during a call is delivered through the critical-error interrupt (vector 24h)
// with the hardware error code in the low byte of DI; the handler's answer in AL decides what the
// call then reports (0 ignore: the call goes on as if it had succeeded).
class DosFileServices {
 public:
  virtual ~DosFileServices() = default;

  // 3Ch: creates the file with normal attributes, emptying one that exists; gives its handle.
  virtual DosResult<DosHandle> create_file(std::string_view name) = 0;
  // 3Dh: opens an existing file with the given access; gives its handle.
  virtual DosResult<DosHandle> open_file(std::string_view name, DosAccess access) = 0;
  // 42h: moves the file pointer; gives the new position counted from the start of the file.
  virtual DosResult<uint32_t> move_file_pointer(DosHandle handle, int32_t offset,
                                                SeekMethod method) = 0;
  // 3Fh: reads up to buffer.size() bytes; gives the count read, 0 at the end of the file.
  virtual DosResult<uint16_t> read_file(DosHandle handle, std::span<uint8_t> buffer) = 0;
  // 40h: writes the bytes; gives the count accepted, fewer than asked when the disk is full. A
  // write of no bytes cuts the file at the current position.
  virtual DosResult<uint16_t> write_file(DosHandle handle, std::span<const uint8_t> bytes) = 0;
  // 3Eh: closes the handle.
  virtual DosResult<Nothing> close_file(DosHandle handle) = 0;
};

}  // namespace uncool::platform
