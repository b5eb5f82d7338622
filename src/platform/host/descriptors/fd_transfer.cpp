#include "platform/host/descriptors/fd_transfer.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace uncool::host {

TransferOutcome write_fully(int fd, std::span<const uint8_t> bytes, HostWaits* waits) {
  TransferOutcome outcome;
  while (outcome.bytes < bytes.size()) {
    const ssize_t written = ::write(fd, bytes.data() + outcome.bytes, bytes.size() - outcome.bytes);
    if (written < 0) {
      if (errno == EINTR && waits == nullptr) continue;
      if ((errno == EINTR || errno == EAGAIN) && waits != nullptr) {
        if (waits->wait_until_ready(fd, POLLOUT)) continue;
        errno = EINTR;
      }
      outcome.error_number = errno;
      break;
    }
    if (written == 0) break;
    outcome.bytes += static_cast<size_t>(written);
  }
  return outcome;
}

TransferOutcome write_fully(int fd, std::string_view text) {
  return write_fully(
      fd, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

TransferOutcome read_fully(int fd, std::span<uint8_t> buffer, HostWaits* waits) {
  TransferOutcome outcome;
  while (outcome.bytes < buffer.size()) {
    if (waits != nullptr && !waits->wait_until_ready(fd, POLLIN)) {
      outcome.error_number = EINTR;
      break;
    }
    const ssize_t got = ::read(fd, buffer.data() + outcome.bytes, buffer.size() - outcome.bytes);
    if (got < 0) {
      if (errno == EINTR || (errno == EAGAIN && waits != nullptr)) continue;
      outcome.error_number = errno;
      break;
    }
    if (got == 0) break;
    if (waits != nullptr) {
      waits->after_read(fd, buffer.subspan(outcome.bytes, static_cast<size_t>(got)));
    }
    outcome.bytes += static_cast<size_t>(got);
  }
  return outcome;
}

}  // namespace uncool::host
