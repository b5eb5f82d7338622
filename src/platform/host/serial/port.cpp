#include "platform/host/serial/port.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/host/files/error_mapping.h"
#include "platform/host/process/interrupt_retrying.h"
#include "platform/host/process/signals.h"

namespace uncool::host {

namespace {

constexpr size_t kReadChunk = 256;

// What an errno of opening or looking at the device says, as the line after the run words it.
std::string device_refusal(int error_number) {
  switch (error_number) {
    case ENOENT:
    case ENXIO:
    case ENODEV:
      return "no such device";
    case EACCES:
    case EPERM:
      return "permission denied";
    default: {
      std::string words = "cannot be opened: ";
      words += std::strerror(error_number);
      return words;
    }
  }
}

}  // namespace

HostSerialPort::HostSerialPort(std::string device, uint16_t bios_address, uint8_t vector,
                               platform::InterruptVectors& vectors, HostWaits* waits)
    : device_(std::move(device)),
      bios_address_(bios_address),
      vector_(vector),
      vectors_(vectors),
      waits_(waits != nullptr ? *waits : plain_waits_) {}

uint16_t HostSerialPort::address() const {
  struct stat status {};
  if (device_.empty() || ::stat(device_.c_str(), &status) != 0) return 0;
  return S_ISCHR(status.st_mode) ? bios_address_ : 0;
}

std::string HostSerialPort::refusal() const {
  if (!refusal_.empty()) return refusal_;
  struct stat status {};
  if (device_.empty()) return "no device named";
  if (::stat(device_.c_str(), &status) != 0) {
    return device_refusal(errno);
  }
  if (!S_ISCHR(status.st_mode)) return "is not a character device";
  return {};
}

platform::ClaimOutcome HostSerialPort::claim() {
  release();
  refusal_.clear();
  // Without waiting for a carrier, and never as the controlling terminal.
  const int fd = open_retrying(device_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    const int error = errno;
    // The device may well be there: the process has no descriptor to open it with.
    if (is_out_of_descriptors(error)) return platform::ClaimOutcome::kNoHandleLeft;
    refusal_ = device_refusal(error);
    return platform::ClaimOutcome::kAbsent;
  }
  UniqueFd opened(fd);
  // Nothing when the device is no terminal.
  std::optional<TermiosAdapter> terminal = TermiosAdapter::take_over(opened.get());
  if (!terminal) {
    refusal_ = "is not a terminal";
    return platform::ClaimOutcome::kAbsent;
  }
  fd_ = std::move(opened);
  terminal_.emplace(std::move(*terminal));
  hung_up_ = false;
  marks_started_ = false;
  marks_.reset();
  received_.clear();
  return platform::ClaimOutcome::kClaimed;
}

void HostSerialPort::release() {
  interrupt_on_ = false;
  terminal_.reset();
  fd_.reset();
}

void HostSerialPort::set_modem_control(platform::ModemControl lines) {
  if (!fd_.valid()) return;
  // A device without modem-control lines refuses; there is nothing to raise or drop then.
  int raise = 0;
  int drop = 0;
  (lines.data_terminal_ready ? raise : drop) |= TIOCM_DTR;
  (lines.request_to_send ? raise : drop) |= TIOCM_RTS;
  if (raise) ::ioctl(fd_.get(), TIOCMBIS, &raise);
  if (drop) ::ioctl(fd_.get(), TIOCMBIC, &drop);
}

void HostSerialPort::reset() {
  interrupt_on_ = false;
  set_modem_control({false, false});
}

bool HostSerialPort::program(const platform::LineSettings& settings, platform::ModemControl lines) {
  if (!terminal_ || !terminal_->apply(settings)) {
    refusal_ = "refuses the line settings";
    return false;
  }
  if (!marks_started_) {
    // What the device holds now came in under the settings it had, without marks; only what
    // comes in from here on carries them. Counted after the change: a terminal that was
    // reading whole lines lets all it holds be read only then. A byte that comes in between
    // the change and the count is taken as it is, although marked.
    int held = 0;
    if (::ioctl(fd_.get(), FIONREAD, &held) == 0 && held > 0) {
      marks_.pass_unmarked(static_cast<size_t>(held));
    }
    marks_started_ = true;
  }
  set_modem_control(lines);
  interrupt_on_ = true;
  return true;
}

platform::ModemStatus HostSerialPort::modem_status() {
  int lines = 0;
  if (!fd_.valid() || ::ioctl(fd_.get(), TIOCMGET, &lines) != 0) return {true, true, true};
  return {(lines & TIOCM_CTS) != 0, (lines & TIOCM_DSR) != 0, (lines & TIOCM_CAR) != 0};
}

void HostSerialPort::transmit(uint8_t byte) {
  while (fd_.valid()) {
    // A write of one byte sends it whole or not at all, so trying again cannot send it twice.
    const ssize_t written = ::write(fd_.get(), &byte, 1);
    if (written == 1) return;
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && errno == EAGAIN) {
      if (!waits_.wait_until_ready(fd_.get(), POLLOUT)) return;
      continue;
    }
    return;  // the device is gone: the byte goes nowhere, as on a line with nobody on it
  }
}

std::optional<platform::ReceivedByte> HostSerialPort::receive() {
  if (received_.empty()) return std::nullopt;
  const platform::ReceivedByte byte = received_.front();
  received_.pop_front();
  return byte;
}

void HostSerialPort::deliver_received(size_t room) {
  if (!interrupt_on_ || !fd_.valid()) return;
  std::array<uint8_t, kReadChunk> chunk;
  // A byte read gives at most one received byte, and a 0xFF held from before at most one more,
  // so reading no more than the room left (less the held one) cannot overfill the ring; what is
  // left stays in the device.
  for (;;) {
    const size_t held = marks_.holds_mark() ? 1 : 0;
    if (room <= held) return;
    const ssize_t got = ::read(fd_.get(), chunk.data(), std::min(room - held, chunk.size()));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      // The end, or EIO from a pseudo-terminal whose other side has closed.
      if (got == 0 || errno == EIO) hung_up_ = true;
      return;
    }
    for (ssize_t i = 0; i < got; ++i) {
      const size_t before = received_.size();
      marks_.feed(chunk[static_cast<size_t>(i)], received_);
      const size_t completed = received_.size() - before;
      room -= std::min(room, completed);
      // Once per byte, as the port's interrupt would announce it.
      for (size_t n = 0; n < completed; ++n) {
        platform::InterruptRegisters registers;
        vectors_.raise(vector_, registers);
      }
    }
  }
}

void HostSerialPort::wait_for_receive() {
  if (fd_.valid() && !hung_up_) {
    pollfd ready{fd_.get(), POLLIN, 0};
    // A signal ends the wait early (EINTR): the caller looks again and comes back.
    if (poll_letting_signals_in(&ready, 1, -1) < 0 || (ready.revents & POLLIN)) return;
    if (!(ready.revents & (POLLHUP | POLLERR | POLLNVAL))) return;
    hung_up_ = true;
  }
  // Nothing can come any more: sleep until a signal rather than spin.
  poll_letting_signals_in(nullptr, 0, -1);
}

}  // namespace uncool::host
