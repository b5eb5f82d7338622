#include "platform/host/terminal/bios_keyboard.h"

#include <poll.h>

#include <span>

#include "platform/host/descriptors/fd_transfer.h"
#include "platform/host/process/waits.h"

namespace uncool::host {

namespace {

// How long one test for a key waits when none is there: a tick of the PC's clock. A caller that
// tests in a loop thus sleeps between tests instead of spinning, and still gets to its own checks
// (a keyboard break) several times a second.
constexpr int kWaitPerTestMs = kTickMs;

}  // namespace

HostBiosKeyboard::HostBiosKeyboard(int fd) : fd_(fd) {}

bool HostBiosKeyboard::key_waiting() {
  pollfd input{fd_, POLLIN, 0};
  // After the end nothing can come: the test only waits its time.
  const int ready = ::poll(at_end_ ? nullptr : &input, at_end_ ? 0 : 1, kWaitPerTestMs);
  if (ready < 0) return false;  // interrupted, by a signal most likely: the caller checks
  // Readable data, the end of the input or an error: each gives a key, the last two Ctrl+Z.
  return ready > 0;
}

platform::Keystroke HostBiosKeyboard::read_key() {
  uint8_t byte = 0;
  if (!at_end_) {
    const TransferOutcome got = read_fully(fd_, std::span(&byte, 1));
    at_end_ = got.bytes == 0;
  }
  if (at_end_) byte = kEndOfInputCharacter;
  return {0, byte};
}

uint8_t HostBiosKeyboard::shift_flags() { return 0; }

uint8_t HostBiosKeyboard::read_data_port() { return 0; }

void HostBiosKeyboard::acknowledge_key() {}

}  // namespace uncool::host
