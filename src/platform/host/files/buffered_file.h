#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>

#include "bytes/copy_bytes.h"
#include "platform/host/descriptors/fd_transfer.h"
#include "platform/host/descriptors/unique_fd.h"
#include "platform/host/files/pair_watch.h"
#include "platform/host/process/waits.h"

namespace uncool::host {

// A position past 2 GiB, and a directory on a file system with 64-bit inode numbers, need the
// large-file interfaces on a 32-bit machine (the build defines _FILE_OFFSET_BITS=64).
static_assert(sizeof(off_t) == 8, "file offsets must be 64 bits wide");

// One host file below a DOS handle, with the host's own buffers below the DOS calls, as DOS kept
// buffers of its own below them: reads are served from a large read-ahead, writes are gathered
// and handed to the host in large pieces. What a caller sees is what direct host calls give:
//  - a write is accepted only when its bytes are sure to reach the file: room for them is
//    reserved on the file system first (fallocate, keeping the size). Where a write does not fit
//    the reservation, what is gathered goes out and the write itself goes straight to the host,
//    so a full disk shows at the very write that does not fit, and every byte accepted before it
//    is in the file;
//  - where the file system cannot reserve room, or the file is no regular file, every write goes
//    straight to the host;
//  - gathered bytes go out before any read, move, cut or close, and when the object is destroyed.
// Room reserved beyond the end is given back when the file is cut or closed.
class BufferedHostFile {
 public:
  // The host's piece: the read-ahead and the most gathered before the bytes go out.
  static constexpr size_t kBufferBytes = 128 * 1024;
  // Room reserved ahead of the gathered bytes: none past the first block at first, so that a
  // short file costs little to reserve and to give back, then more each time up to the most.
  static constexpr off_t kReserveAheadBytes = 4 << 20;

  BufferedHostFile() = default;
  // Takes the descriptor; `regular` says whether it is a regular file, positioned at its start.
  // The host's transfers wait through `waits` (HostWaits) when it is given, so the descriptor may
  // be one that does not block; a wait given up fails the transfer with EINTR.
  BufferedHostFile(UniqueFd fd, bool regular, HostWaits* waits = nullptr);
  BufferedHostFile(BufferedHostFile&& other) noexcept;
  BufferedHostFile& operator=(BufferedHostFile&& other) noexcept;
  BufferedHostFile(const BufferedHostFile&) = delete;
  BufferedHostFile& operator=(const BufferedHostFile&) = delete;
  // Whatever is gathered goes out; the descriptor is closed.
  ~BufferedHostFile();

  int fd() const { return fd_.get(); }
  // From now on every byte that goes to the host, in order, is shown to `watch` too.
  void watch_sent(PairWatch* watch) { sent_watch_ = watch; }

  // Up to buffer.size() bytes from the position, all of them unless the file ends first.
  TransferOutcome read(std::span<uint8_t> buffer);
  // The common case of a read, in a few instructions: bytes already read ahead. `deliver` hands
  // them over; only when `can_deliver` says so.
  bool can_deliver(size_t count) const {
    return window_ == Window::kReadAhead && count <= window_end_ - window_begin_;
  }
  void deliver(std::span<uint8_t> target) {
    platform::copy_bytes(target.data(), buffer_.get() + window_begin_, target.size());
    window_begin_ += target.size();
  }
  // The bytes at the position; fewer accepted, with the errno, when they do not all fit.
  TransferOutcome write(std::span<const uint8_t> bytes) {
    if (!can_gather(bytes.size())) return write_otherwise(bytes);
    gather(bytes);
    return TransferOutcome{bytes.size(), 0};
  }
  // The common case of a write, in a few instructions: more bytes behind those gathered, in
  // room already reserved. `gather` takes them; only when `can_gather` says so.
  bool can_gather(size_t count) const {
    return window_ == Window::kGathered && count <= kBufferBytes - window_end_ &&
           host_position_ + static_cast<off_t>(window_end_ + count) <= reserved_end_;
  }
  void gather(std::span<const uint8_t> bytes) {
    platform::copy_bytes(buffer_.get() + window_end_, bytes.data(), bytes.size());
    window_end_ += bytes.size();
  }
  // lseek's contract: the new position, or -1 with errno set.
  off_t seek(off_t offset, int whence);
  // Cuts the file at the position (ftruncate); gives 0 or the errno.
  int cut_at_position();
  // Sends the gathered bytes; gives 0 or the errno. Bytes that did not go stay gathered.
  int flush();
  // Gives back the reserved room and closes the descriptor; gives 0 or the errno of the close.
  // The descriptor is gone either way. Call `flush` first to hear of a failure to send.
  int close();

 private:
  enum class Window : uint8_t { kNone, kReadAhead, kGathered };

  uint8_t* buffer();
  TransferOutcome write_otherwise(std::span<const uint8_t> bytes);
  // Gives the read-ahead up, moving the host's position back to the caller's; 0 or the errno.
  int drop_read_ahead();
  // Makes room for the bytes from `begin` to `end` (offsets) sure; false when it cannot be had.
  bool reserve(off_t begin, off_t end);
  // The room reserved beyond the end of the file goes back to the file system.
  void release_reserved_room();
  enum class Cut : uint8_t { kNotYet, kDone };
  void give_back_room_beyond(off_t size, Cut cut);

  UniqueFd fd_;
  HostWaits* waits_ = nullptr;
  PairWatch* sent_watch_ = nullptr;
  bool regular_ = false;
  bool can_reserve_ = false;
  std::unique_ptr<uint8_t[]> buffer_;
  Window window_ = Window::kNone;
  size_t window_begin_ = 0;     // read-ahead: next byte to deliver
  size_t window_end_ = 0;       // read-ahead: end of the bytes read; gathered: their count
  off_t host_position_ = 0;     // where the host's file pointer stands
  off_t reserved_begin_ = 0;    // room from here...
  off_t reserved_end_ = 0;      // ...up to here is sure
  off_t reserved_highest_ = 0;  // the highest end reserved since the room was last given back
  off_t reserve_ahead_ = 0;
  // The process's file size limit, the largest position where there is none; -1: not asked yet.
  off_t size_limit_ = -1;
};

}  // namespace uncool::host
