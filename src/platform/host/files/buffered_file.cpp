#include "platform/host/files/buffered_file.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <utility>

#include "platform/host/files/error_mapping.h"
#include "platform/host/process/interrupt_retrying.h"

namespace uncool::host {

namespace {

// Reservations end on a multiple of this, the block of most file systems: a file cut inside its
// last block then has no reserved block past its end, whose giving back costs ext4 a tenth of a
// millisecond or more, as much as a small table's whole conversion. Room ahead shrinks by halves
// down to it before only the bytes of the write are asked for.
constexpr off_t kReserveBlockBytes = 4096;
// Room ahead after the first reservation, which reaches only to the end of its block.
constexpr off_t kSecondReserveAheadBytes = 4 * kReserveBlockBytes;

off_t round_up_to_block(off_t offset) {
  return (offset + kReserveBlockBytes - 1) / kReserveBlockBytes * kReserveBlockBytes;
}

// A write beyond the process's file size limit raises SIGXFSZ, so no gathered byte may lie
// beyond it: room is never reserved past the limit, and a write that crosses it goes straight
// to the host, which then answers for it. A limit of 0 is a limit like any other: no byte may
// be gathered at all. No limit, or one beyond any position, is the largest position.
off_t file_size_limit() {
  constexpr off_t kNoLimit = std::numeric_limits<off_t>::max();
  struct rlimit limit;
  if (::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return kNoLimit;
  if (limit.rlim_cur > static_cast<rlim_t>(kNoLimit)) return kNoLimit;
  return static_cast<off_t>(limit.rlim_cur);
}

int fallocate_retrying(int fd, int mode, off_t offset, off_t length) {
  return retrying_interrupted([&] { return ::fallocate(fd, mode, offset, length); }) == 0 ? 0
                                                                                          : errno;
}

}  // namespace

BufferedHostFile::BufferedHostFile(UniqueFd fd, bool regular, HostWaits* waits)
    : fd_(std::move(fd)), waits_(waits), regular_(regular), can_reserve_(regular) {}

BufferedHostFile::BufferedHostFile(BufferedHostFile&& other) noexcept { *this = std::move(other); }

BufferedHostFile& BufferedHostFile::operator=(BufferedHostFile&& other) noexcept {
  if (this == &other) return *this;
  flush();
  release_reserved_room();
  fd_ = std::move(other.fd_);
  waits_ = other.waits_;
  sent_watch_ = std::exchange(other.sent_watch_, nullptr);
  regular_ = other.regular_;
  can_reserve_ = other.can_reserve_;
  buffer_ = std::move(other.buffer_);
  window_ = std::exchange(other.window_, Window::kNone);
  window_begin_ = std::exchange(other.window_begin_, 0);
  window_end_ = std::exchange(other.window_end_, 0);
  host_position_ = other.host_position_;
  reserved_begin_ = std::exchange(other.reserved_begin_, 0);
  reserved_end_ = std::exchange(other.reserved_end_, 0);
  reserved_highest_ = std::exchange(other.reserved_highest_, 0);
  reserve_ahead_ = other.reserve_ahead_;
  size_limit_ = other.size_limit_;
  return *this;
}

BufferedHostFile::~BufferedHostFile() {
  flush();
  release_reserved_room();
}

uint8_t* BufferedHostFile::buffer() {
  // Taken at the first transfer, so that a file only opened and closed costs nothing.
  if (!buffer_) buffer_.reset(new uint8_t[kBufferBytes]);
  return buffer_.get();
}

TransferOutcome BufferedHostFile::read(std::span<uint8_t> target) {
  if (!regular_) return read_fully(fd_.get(), target, waits_);
  TransferOutcome outcome;
  if (const int error = flush()) {
    outcome.error_number = error;
    return outcome;
  }
  while (outcome.bytes < target.size()) {
    if (window_ == Window::kReadAhead && window_begin_ < window_end_) {
      const size_t count = std::min(window_end_ - window_begin_, target.size() - outcome.bytes);
      deliver(target.subspan(outcome.bytes, count));
      outcome.bytes += count;
      continue;
    }
    window_ = Window::kNone;
    // One host read a piece: a short one is no end of the file, only one that gives nothing.
    const ssize_t got =
        retrying_interrupted([&] { return ::read(fd_.get(), buffer(), kBufferBytes); });
    if (got <= 0) {
      outcome.error_number = got < 0 ? errno : 0;
      return outcome;  // the end of the file, or a failure
    }
    host_position_ += got;
    window_ = Window::kReadAhead;
    window_begin_ = 0;
    window_end_ = static_cast<size_t>(got);
  }
  return outcome;
}

TransferOutcome BufferedHostFile::write_otherwise(std::span<const uint8_t> bytes) {
  TransferOutcome outcome;
  if (bytes.empty()) return outcome;
  if (const int error = drop_read_ahead()) {
    outcome.error_number = error;
    return outcome;
  }
  if (can_reserve_ && bytes.size() <= kBufferBytes) {
    if (window_ == Window::kGathered && window_end_ + bytes.size() > kBufferBytes) {
      if (const int error = flush()) {
        outcome.error_number = error;
        return outcome;
      }
    }
    const size_t gathered = window_ == Window::kGathered ? window_end_ : 0;
    const off_t begin = host_position_ + static_cast<off_t>(gathered);
    const off_t end = begin + static_cast<off_t>(bytes.size());
    if ((begin >= reserved_begin_ && end <= reserved_end_) || reserve(begin, end)) {
      std::memcpy(buffer() + gathered, bytes.data(), bytes.size());
      window_ = Window::kGathered;
      window_end_ = gathered + bytes.size();
      outcome.bytes = bytes.size();
      return outcome;
    }
  }
  // Straight to the host, after what is gathered: the host says how much it takes.
  if (const int error = flush()) {
    outcome.error_number = error;
    return outcome;
  }
  outcome = write_fully(fd_.get(), bytes, waits_);
  host_position_ += static_cast<off_t>(outcome.bytes);
  if (sent_watch_ != nullptr) sent_watch_->output_sent(bytes.first(outcome.bytes));
  return outcome;
}

int BufferedHostFile::flush() {
  if (window_ != Window::kGathered) return 0;
  const TransferOutcome put = write_fully(fd_.get(), std::span(buffer_.get(), window_end_), waits_);
  host_position_ += static_cast<off_t>(put.bytes);
  if (sent_watch_ != nullptr) sent_watch_->output_sent(std::span(buffer_.get(), put.bytes));
  if (put.bytes < window_end_) {
    std::memmove(buffer_.get(), buffer_.get() + put.bytes, window_end_ - put.bytes);
    window_end_ -= put.bytes;
    return put.error_number != 0 ? put.error_number : ENOSPC;
  }
  window_ = Window::kNone;
  window_end_ = 0;
  return 0;
}

int BufferedHostFile::drop_read_ahead() {
  if (window_ != Window::kReadAhead) return 0;
  const off_t ahead = static_cast<off_t>(window_end_ - window_begin_);
  window_ = Window::kNone;
  window_begin_ = window_end_ = 0;
  if (ahead == 0) return 0;
  const off_t position = ::lseek(fd_.get(), host_position_ - ahead, SEEK_SET);
  if (position < 0) return errno;
  host_position_ = position;
  return 0;
}

off_t BufferedHostFile::seek(off_t offset, int whence) {
  if (!regular_) return ::lseek(fd_.get(), offset, whence);
  int error = flush();
  if (error == 0) error = drop_read_ahead();
  if (error != 0) {
    errno = error;
    return -1;
  }
  const off_t position = ::lseek(fd_.get(), offset, whence);
  if (position >= 0) host_position_ = position;
  return position;
}

int BufferedHostFile::cut_at_position() {
  if (!regular_) return 0;
  if (const int error = flush()) return error;
  if (const int error = drop_read_ahead()) return error;
  if (retrying_interrupted([&] { return ::ftruncate(fd_.get(), host_position_); }) != 0) {
    return errno;
  }
  give_back_room_beyond(host_position_, Cut::kDone);
  return 0;
}

int BufferedHostFile::close() {
  release_reserved_room();
  window_ = Window::kNone;  // what could not be sent is given up with the descriptor
  const int fd = fd_.release();
  // The descriptor is gone even when close reports an interruption, so that is no failure.
  if (fd >= 0 && ::close(fd) != 0 && errno != EINTR) return errno;
  return 0;
}

bool BufferedHostFile::reserve(off_t begin, off_t end) {
  // Asked for at the first reservation: a file that is only read never needs it.
  if (size_limit_ < 0) size_limit_ = file_size_limit();
  if (end > size_limit_) return false;
  // The reservation grows on from its end while the writes follow it; elsewhere it starts anew.
  const off_t from = begin >= reserved_begin_ && begin <= reserved_end_ ? reserved_end_ : begin;
  bool whole_blocks = true;
  for (;;) {
    off_t target = end + reserve_ahead_;
    if (whole_blocks) target = round_up_to_block(target);
    target = std::min(target, size_limit_);
    const int error = fallocate_retrying(fd_.get(), FALLOC_FL_KEEP_SIZE, from, target - from);
    if (error == 0) {
      if (from == begin) reserved_begin_ = begin;
      reserved_end_ = target;
      reserved_highest_ = std::max(reserved_highest_, target);
      reserve_ahead_ =
          std::min(std::max(reserve_ahead_ * 2, kSecondReserveAheadBytes), kReserveAheadBytes);
      return true;
    }
    const bool short_of_room = is_short_of_room(error);
    // Short of room: ask for less ahead, down to the bytes of this write alone.
    if (short_of_room && target > end) {
      if (reserve_ahead_ > 0) {
        reserve_ahead_ = reserve_ahead_ / 2 >= kReserveBlockBytes ? reserve_ahead_ / 2 : 0;
      } else {
        whole_blocks = false;
      }
      continue;
    }
    // A file system that cannot reserve room takes every write straight from here on.
    if (!short_of_room) can_reserve_ = false;
    return false;
  }
}

void BufferedHostFile::release_reserved_room() {
  if (reserved_highest_ == 0 || !fd_.valid()) return;
  struct stat info;
  if (::fstat(fd_.get(), &info) != 0) return;
  give_back_room_beyond(info.st_size, Cut::kNotYet);
}

void BufferedHostFile::give_back_room_beyond(off_t size, Cut cut) {
  // The block the file ends in is its own.
  const off_t past_last_block = round_up_to_block(size);
  if (reserved_highest_ > past_last_block) {
    // Some file systems give the room beyond the end back when it is punched out, others when
    // the file is cut at its size; each costs nothing where it does not apply.
    fallocate_retrying(fd_.get(), FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, past_last_block,
                       reserved_highest_ - past_last_block);
    if (cut == Cut::kNotYet) {
      // A cut that fails leaves room reserved, never data changed: there is nothing to report.
      [[maybe_unused]] const int cut_status = ::ftruncate(fd_.get(), size);
    }
  }
  reserved_begin_ = reserved_end_ = reserved_highest_ = 0;
}

}  // namespace uncool::host
